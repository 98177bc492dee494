#pragma once
// The designer window of a component: the Preview and Code pages every component
// designer shows, on top of the designer base (ksbasepluginclasses.h).
//
//   - "Preview" (shown first): the browser over its error panel; the panel is
//     hidden until the page reports a script error.
//   - "Code": the generated definition script in a read-only JavaScript view with
//     the user's editor settings (colours, line numbers).
//   - the page tabs sit at the bottom; their look follows the visual style (one
//     for style 2, another for the others);
//   - switching pages refreshes the designer once the item has prepared it;
//     RefreshDesigner writes the preview files and shows the script in the code
//     view (keeping its top line) or the page in the browser, as the page shown
//     asks; nothing is shown in batch mode;
//   - LoadEditorSettings(true) (after the options changed) refreshes outside
//     batch mode, so the script takes the new indent and key quoting at once;
//   - New hides the error panel; RunHelp opens the page of HelpContext.
//
// A component designer sets its caption, help context and commands and writes
// what is its own (the tree, the project elements, the script):
//
//     TfrmMenuDesigner::TfrmMenuDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
//     {
//         setWindowTitle(QStringLiteral("Menu Designer"));
//         HelpContext = 34;
//     }
//     std::span<const TksCommandDef> TfrmMenuDesigner::Commands() const { return MenuCommands; }
//     QString TfrmMenuDesigner::GenerateMainScript()
//     {
//         return GenerateDefinitionScript({QStringLiteral("// Menu definition"), QStringLiteral("MenuDef")});
//     }
//     bool TfrmMenuDesigner::New(bool ATemplateMode)
//     {
//         TksComponentDesigner::New(ATemplateMode);    // clears, hides the error panel
//         ... add the default items (AddOTItem, PropSets.Add, CreateProperty, HookChildrenScript)
//         DoReceiveObjectTree(ObjectTree.get());
//         RefreshDesigner();
//         return true;
//     }
//
// with its commands as one table (FillToolbarItems fills them in table order):
//
//     const TksCommandDef MenuCommands[] = {
//         {"ADDMENUITEM", "Add menu item", "KS_MENU_TB_ADDITEM", Qt::Key_Insert},
//         {"ADDMENUCHILDITEM", "Add child menu item", "KS_MENU_TB_ADDCHILDITEM", Qt::CTRL | Qt::Key_Insert},
//         {"MOVETOPARENT", "Move to parent level", "KS_MENU_TB_MOVETOPARENT", {}},   // no key
//         ...
//     };
#include "ksbasepluginclasses.h"

#include <span>

class QTabWidget;
class QsciLexerJavaScript;
class QsciScintilla;
class TksPreviewBrowser;

class TksComponentDesigner : public TksBasePluginForm
{
public:
    explicit TksComponentDesigner(QWidget* Parent = nullptr);
    ~TksComponentDesigner() override;

    // --- what the component gives ---------------------------------------------------
    // The designer's commands, in toolbar order; none in the base.
    virtual std::span<const TksCommandDef> Commands() const;

    // --- the base's operations -----------------------------------------------------------
    int ApplyVisualStyle() override;
    bool New(bool ATemplateMode) override;
    void FillToolbarItems() override;
    bool RefreshDesigner() override;
    void LoadEditorSettings(bool Refresh) override;
    QsciLexer* GetHighlighter() override;
    QsciScintilla* GetCodeEditor() override;

    // --- the window --------------------------------------------------------------------
    QTabWidget* Pages() const { return FPages; }
    QWidget* PreviewPage() const { return FPreviewPage; }
    QWidget* CodePage() const { return FCodePage; }
    TksPreviewBrowser* PreviewBrowser() const { return FBrowser; }
    QsciScintilla* CodeView() const { return FCode; }

private:
    void PagesChanged();

    QTabWidget* FPages = nullptr;
    QWidget* FPreviewPage = nullptr;
    QWidget* FCodePage = nullptr;
    TksPreviewBrowser* FBrowser = nullptr;
    QsciScintilla* FCode = nullptr;
    QsciLexerJavaScript* FLexer = nullptr;
};
