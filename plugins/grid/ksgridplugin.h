#pragma once
// The COM classes of the grid library: the plug-in "Kestrova Grid" with its two
// items, the standard grid "Grid" and the PRO grid "GridPro", both shown in the
// grid designer, and the options sheet of the items (which has no page).
#include "ksbasepluginitem.h"

class Tks_GridPluginItem final : public TksBasePluginItemAutoObject
{
public:
    // The item's templates live in the folder named by its internal code.
    HRESULT get_WorkDirName(BSTR* Value) override;

protected:
    TksBasePluginFormClass DesignerFormClass() override;
    GUID OptionsSheetClassID() override;
    QString OptionsSheetCode() override;
    QString OptionsSheetCaption() override;
};

class Tks_GridPlugin final : public TksBasePluginAutoObject
{
public:
    Tks_GridPlugin();
    // Declares the standard and the PRO grid, then makes their items.
    HRESULT PrepareItems(quintptr SenderAppHandle) override;
    HRESULT get_Description(BSTR* Value) override; // "Kestrova Grid"

protected:
    GUID ItemClassID() override;
};

class Tks_GridOptionsSheet final : public TksBaseOptionsSheetAutoObject
{
protected:
    TksBaseOptionsFormClass OptionsFormClass() override; // none
};
