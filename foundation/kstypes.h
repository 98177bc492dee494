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
    double ArcCrc = 0; // CRC-32 of the update archive
};

// Connection settings of the online update.
struct TAppInternetSettings {
    bool DirectConnect = false;
    QString ProxyAddress;
    QString ProxyPort;
    bool NeedUserInfo = false;
    QString UserName;
    QString UserPswd;
};
