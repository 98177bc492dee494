#pragma once
// Version information of the deliverables: every binary the build makes (the
// program, this library, each plug-in library) carries its four-part version as
// a marked record, so that the version can be read from the file without
// loading it (the about box, the plug-in information, the online update).
//
// The build compiles one record into every deliverable (ks_version_record); a
// file without a record (or one that cannot be read) has no version information.
#include "ksplatformexport.h"

#include <QString>

struct KsFileVersion {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

// Reads the version record of FileName. False when the file cannot be read or
// carries no well-formed record; *Version is then left as it was.
KS_PLATFORM_EXPORT bool KsReadFileVersion(const QString& FileName, KsFileVersion* Version);
