#pragma once
// Appending lines to a text file: the debug log, and generated text written piecewise.
#include "kscomerror.h"

#include <QString>

// Raised when a file cannot be created, opened, written, flushed or closed.
class EInOutError : public KsException {
public:
    using KsException::KsException;
};

// Appends Line and CR LF to FileName (UTF-8), creating the file when it does not exist.
// The file is closed in every case; raises EInOutError on failure.
void AppendLogLine(const QString& FileName, const QString& Line);
