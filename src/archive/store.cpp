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
    // postgresql://user:password@host/database?key=value&...
    const std::size_t authority = address.find("://") + 3;
    const std::size_t query = address.find('?', authority);
    const std::size_t path = std::min(address.find('/', authority), query);
    std::string printable(address.substr(0, query));
    const std::size_t at = printable.rfind('@', path == std::string_view::npos ? std::string::npos : path);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = printable.find(':', authority);
        if (colon < at) {
            printable.erase(colon, at - colon);
        }
    }
    if (query == std::string_view::npos) {
        return printable;
    }
    char separator = '?';
    std::string_view rest = address.substr(query + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view parameter = rest.substr(0, end);
        if (!parameter.starts_with("password=")) {
            printable += separator;
            printable += parameter;
            separator = '&';
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return printable;
}

base::TResult<std::unique_ptr<TArchiveStore>> OpenStore(const std::string& address, TOpenMode mode)
{
    if (IsPostgresAddress(address)) {
        return OpenPostgresStore(address, mode);
    }
    return OpenSqliteStore(address, mode);
}

void TCounters::Set(std::string_view key, std::int64_t value) noexcept
{
    if (key == "next_document") {
        nextDocument = value;
    } else if (key == "next_segment") {
        nextSegment = value;
    } else if (key == "generation") {
        generation = value;
    } else if (key == "documents") {
        documents = value;
    }
}

} // namespace glenvary::archive
