#include "db/Engines.h"

namespace db {

std::unique_ptr<Connection> openOdbcConnection(const ConnectionSettings&) {
    throw Error("The ODBC engine is not built yet");
}

}  // namespace db
