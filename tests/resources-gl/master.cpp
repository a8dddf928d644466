#include "master.h"

namespace {
::testing::Environment* const master = ::testing::AddGlobalTestEnvironment(new MasterContext);
}
