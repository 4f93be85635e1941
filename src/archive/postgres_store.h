// SPDX-License-Identifier: MIT
// Glenvary archive: the store in a PostgreSQL database, shared by a team.
#pragma once

#include "store.h"

namespace glenvary::archive {

/// Connects to the database named by the libpq connection URI `address`
/// (postgresql://user:password@host:port/database) and opens or makes the
/// archive's tables there (see OpenStore).
[[nodiscard]] base::TResult<std::unique_ptr<TArchiveStore>> OpenPostgresStore(const std::string& address,
                                                                             TOpenMode mode);

} // namespace glenvary::archive
