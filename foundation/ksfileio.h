#pragma once
// Whole-file writes that never leave a half-written file behind, and the error they
// raise.
#include <QByteArray>
#include <QString>

#include <stdexcept>

// Raised when a file cannot be created, opened, read or written. The message names the
// file and the reason.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the contents of FileName with Data (the file is created when missing, and
// truncated to Data otherwise). The bytes go to a temporary file in the same folder,
// which is flushed to disk and then renamed over FileName, so readers see either the
// old or the new contents. A file that already exists keeps its permissions; a new one
// gets the usual ones for the user. On failure the old file is left as it was and
// EInOutError is raised.
void WriteFileAtomic(const QString& FileName, const QByteArray& Data);
