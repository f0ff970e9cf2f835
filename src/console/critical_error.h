// The critical-error handler: what the program makes of a disk or device
// failure that DOS hands to interrupt 24h. It never lets DOS retry and never
// returns to the failing call; it raises a run-time error instead. A sharing
// or lock violation counts first, whatever the driver reports; otherwise the
// driver's error code decides, and for some codes whether it was the disk or
// a device.
#pragma once

#include "console/call_site.h"
#include "platform/dos.h"
#include "platform/dos_errors.h"

namespace console {

// Whether DOS reports a sharing or lock violation as the extended error (DOS 3.0 or later).
bool sharingViolation(const platform::DosStatus& status, const platform::DosVersion& version);

// The run-time error number for a critical error.
int criticalErrorNumber(const platform::CriticalError& error, const platform::DosStatus& status,
                        const platform::DosVersion& version);

// Raises the run-time error for a status that carries a critical error.
[[noreturn]] void raiseCriticalError(const platform::DosStatus& status, const platform::DosVersion& version,
                                     CallSite where);

}  // namespace console
