/*
 * Turns a failed DOS call into one run-time error number and raises it. raiseCriticalError gets
 * the number from criticalErrorNumber, which asks sharingViolation first and then goes by the
 * driver's code.
 */
#include "console/critical_error.h"

#include "console/run_time_error.h"

namespace console {

namespace codes = platform::critical_codes;

bool sharingViolation(const platform::DosStatus& status, const platform::DosVersion& version) {
    // Below major version 3 the extended error is not looked at.
    return version.major >= 3 && (status.extendedError == platform::dos_errors::SharingViolation ||
                                  status.extendedError == platform::dos_errors::LockViolation);
}

int criticalErrorNumber(const platform::CriticalError& error, const platform::DosStatus& status,
                        const platform::DosVersion& version) {
    if (sharingViolation(status, version)) return errors::PermissionDenied;
    switch (error.code) {
        case codes::WriteProtected:
            return errors::PermissionDenied;
        case codes::UnknownUnit:
            return errors::DeviceUnavailable;
        case codes::OutOfPaper:
            return errors::OutOfPaper;
        case codes::WriteFault:
            return errors::DeviceFault;
        default:
            break;
    }
    // Only codes the switch left open get here: NotReady gives DeviceTimeout for a device but
    // DiskNotReady for a disk.
    if (!error.diskError) return error.code == codes::NotReady ? errors::DeviceTimeout : errors::DeviceIoError;
    if (error.code == codes::NotReady) return errors::DiskNotReady;
    if (error.code == codes::UnknownMedia) return errors::DiskMediaError;
    return errors::DeviceIoError;
}

// The caller must have found status.critical set, since it is dereferenced here without a test.
void raiseCriticalError(const platform::DosStatus& status, const platform::DosVersion& version, CallSite where) {
    raiseRunTimeError(criticalErrorNumber(*status.critical, status, version), where);
}

}  // namespace console
