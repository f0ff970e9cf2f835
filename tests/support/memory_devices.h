// In-memory drive C and printer for tests.
#pragma once

#include "platform/drive_c.h"
#include "platform/printer_port.h"

namespace testing_support {

class MemoryDriveC final : public platform::DriveC {};
class MemoryPrinterPort final : public platform::PrinterPort {};

}  // namespace testing_support
