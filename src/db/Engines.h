#pragma once

// The two engines behind openConnection().

#include "db/Connection.h"

namespace db {

std::unique_ptr<Connection> openSqliteConnection(const ConnectionSettings& settings,
                                                 const platform::Clock* serverClock);
std::unique_ptr<Connection> openOdbcConnection(const ConnectionSettings& settings);

}  // namespace db
