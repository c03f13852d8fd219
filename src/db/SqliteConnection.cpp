#include "db/Engines.h"

namespace db {

std::unique_ptr<Connection> openSqliteConnection(const ConnectionSettings&, const platform::Clock*) {
    throw Error("The embedded engine is not built yet");
}

}  // namespace db
