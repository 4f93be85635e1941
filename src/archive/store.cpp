// SPDX-License-Identifier: MIT
#include "store.h"

#include "postgres_store.h"
#include "sqlite_store.h"

namespace glenvary::archive {

bool IsPostgresAddress(std::string_view address) noexcept
{
    return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

std::string PrintableAddress(std::string_view address)
{
    if (!IsPostgresAddress(address)) {
        return std::string(address);
    }
    std::string printable(address);
    // postgresql://user:password@host...: the password ends at the last '@'
    // before the path.
    const std::size_t authority = printable.find("://") + 3;
    const std::size_t path = printable.find_first_of("/?", authority);
    const std::size_t at = printable.rfind('@', path == std::string::npos ? std::string::npos : path);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = printable.find(':', authority);
        if (colon < at) {
            printable.erase(colon, at - colon);
        }
    }
    // ...?password=secret&...: the parameter goes whole.
    for (std::size_t key = printable.find("password="); key != std::string::npos; key = printable.find("password=")) {
        const std::size_t end = printable.find('&', key);
        const std::size_t from = key > 0 && (printable[key - 1] == '&') ? key - 1 : key;
        printable.erase(from, end == std::string::npos ? std::string::npos : end - from + (from == key ? 1 : 0));
    }
    if (!printable.empty() && (printable.back() == '?' || printable.back() == '&')) {
        printable.pop_back();
    }
    return printable;
}

io::TResult<std::unique_ptr<TArchiveStore>> OpenStore(const std::string& address, TOpenMode mode)
{
    if (IsPostgresAddress(address)) {
        return OpenPostgresStore(address, mode);
    }
    return OpenSqliteStore(address, mode);
}

} // namespace glenvary::archive
