#pragma once
// Records of the online update.

#include <QString>

// One file entry of the update list.
struct TksULFileInfo {
    bool Marked = false; // marked for download (every entry read from the manifest)
    QString LocalPath;
    QString RemotePath;
    QString FileName;
    QString Description;
    QString Version;
    QString Size;
    QString Sha256;    // SHA-256 of the installed file, hexadecimal
    QString ArcSha256; // SHA-256 of the package (the zip archive), hexadecimal
    QString ArcSize;   // size of the package in bytes, decimal
};

// Connection settings of the online update.
struct TAppInternetSettings {
    bool DirectConnect = true;
    QString ProxyAddress;
    QString ProxyPort;
    bool NeedUserInfo = false;
    QString UserName;
    QString UserPswd;
};
