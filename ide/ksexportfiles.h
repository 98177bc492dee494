#pragma once
// Writing a project's export into a folder: the export files its item gives
// (GetProjectFilesBody) and the project images (an image list the item filled
// with PrepareImageList). Shared by the folder export and the page integration
// wizard.
//
//     ExportProjectFiles(item, folder, TksExistingPages::Keep, mergedPage);
//     if (withImages) ExportProjectImages(images, folder);
//
// Every name comes from outside (the project, the installation) and goes through
// PathInFolder: a name that leads nowhere ("", "..") is skipped, a name with a
// folder part keeps only its file name, so nothing is written outside the folder
// and its "img". Every file is written whole to a temporary file in its folder
// and renamed into place; nothing is deleted before a write. Only an entry
// without a body deletes an existing file of its name. Failures raise
// (KsException with the text for the person) and leave what was written so far.
#include "ksbaseplugin_tlb.h"

#include <QString>

// What an export entry does to a page (a file named *.html or *.htm) that exists
// already in the folder.
enum class TksExistingPages {
    Replace, // written over, or deleted by an entry without a body
    Keep,    // left as it is: a page is written only where none of its name exists
};

// A folder for the export, with every missing parent. Raises "Cannot create folder %s",
// also for an empty or relative path.
void ForceExportFolder(const QString& Folder);

// Writes the entries of Item's export body (GetProjectFilesBody(false)), in order,
// into Folder, which must exist. Protected names a file that no entry may touch
// (the page the wizard merged), whatever the entry's name.
void ExportProjectFiles(Iks_BasePluginItem* Item, const QString& Folder, TksExistingPages Pages,
                        const QString& Protected = {});

// Writes the images of List into the subfolder "img" of Folder (created). Two
// images with one file name (ignoring case) make one file: the first in list
// order, the one the designer's preview shows.
void ExportProjectImages(Iks_ImageList* List, const QString& Folder);
