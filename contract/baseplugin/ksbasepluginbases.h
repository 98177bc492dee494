#pragma once
// ks_BasePlugin, ks_BasePluginItem and ks_OptionsSheet: the framework's plug-in,
// item and options-sheet bases under the library's own class identifiers.
#include "ksbasepluginitem.h"

class Tks_BasePlugin final : public TksBasePluginAutoObject {};

// The base item never makes a designer: PrepareItem answers 0 and does nothing.
class Tks_BasePluginItem final : public TksBasePluginItemAutoObject {
public:
    HRESULT PrepareItem(quintptr SenderAppHandle, quintptr* Value) override;
};

class Tks_OptionsSheet final : public TksBaseOptionsSheetAutoObject {};
