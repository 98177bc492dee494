#include "ksproperties.h"

#include "kscomerror.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksstrutils.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

QString ImageUrlPrefix = QStringLiteral("img/");
TksJSVariableList ScriptVariables;
QStringList ScriptProblems;
quint64 ScriptSharedStateUses = 0;
std::vector<TksLoadChange> LoadChanges;

void AddScriptProblem(const QString& Problem)
{
    ++ScriptSharedStateUses;
    if (!ScriptProblems.contains(Problem))
        ScriptProblems.append(Problem);
}

namespace {

// Depth of the summaries being made (TksScriptSummaryScope).
int GSummaryDepth = 0;

// Each object takes the current value as its ID; the counter then goes up by one.
int GPropertyCounter = 0;

const QString KDoubleQuote = QStringLiteral("\"");
const QString KItemSeparator = QStringLiteral(", ");
const QString KCRLF = QStringLiteral("\r\n");

bool IsAscii(QStringView Text)
{
    for (QChar C : Text)
        if (C.unicode() >= 0x80)
            return false;
    return true;
}

QByteArray AsciiUpper(QStringView Text)
{
    QByteArray Result = Text.toLatin1();
    for (char& C : Result)
        if (C >= 'a' && C <= 'z')
            C = char(C - 'a' + 'A');
    return Result;
}

// Compares an ASCII upper-case name with a UTF-8 element name ignoring case. Most
// letters match as they are (a file names its elements as the slots are named), so
// a letter is upper-cased only where it differs; a NUL or a byte of another
// character never equals a letter of Upper, so Name is not read past its end.
bool SameAsciiName(const QByteArray& Upper, const char* Name)
{
    const char* U = Upper.constData();
    const qsizetype Size = Upper.size();
    for (qsizetype I = 0; I < Size; ++I) {
        const char C = Name[I];
        if (C != U[I] && (C < 'a' || C > 'z' || char(C - 'a' + 'A') != U[I]))
            return false;
    }
    return Name[Size] == 0;
}

// The length of an ASCII element name; -1 when it holds any other character.
qsizetype AsciiLength(const char* Name)
{
    qsizetype I = 0;
    for (; Name[I]; ++I)
        if (static_cast<unsigned char>(Name[I]) >= 0x80)
            return -1;
    return I;
}

bool HasNonAscii(const char* Name)
{
    return AsciiLength(Name) < 0;
}

char AsciiUpperOf(char16_t C)
{
    return char(C >= u'a' && C <= u'z' ? C - u'a' + 'A' : C);
}

// Compares an ASCII word with an ASCII element name of the same Length ignoring case.
bool SameAsciiWord(QStringView Word, const char* Name, qsizetype Length)
{
    if (Word.size() != Length)
        return false;
    for (qsizetype I = 0; I < Length; ++I)
        if (AsciiUpperOf(Word[I].unicode()) != AsciiUpperOf(char16_t(Name[I])))
            return false;
    return true;
}

// True when Text and the UTF-8 Utf8 are the same ASCII text; false for any other
// pair (the caller then converts).
bool SameAsciiText(const QString& Text, const char* Utf8)
{
    const QChar* T = Text.constData();
    const qsizetype Size = Text.size();
    qsizetype I = 0;
    for (; I < Size; ++I) {
        const auto C = static_cast<unsigned char>(Utf8[I]);
        if (C == 0 || C >= 0x80 || T[I].unicode() != C)
            return false;
    }
    return Utf8[I] == 0;
}

QString Utf8(const char* Text)
{
    return QString::fromUtf8(Text);
}

// Text as NUL-ended UTF-8 in Buffer, which keeps its memory from call to call: names
// and values of a save are converted without an allocation each.
const char* Utf8Into(QStringView Text, std::string& Buffer)
{
    Buffer.clear();
    for (QChar C : Text) {
        if (C.unicode() >= 0x80) {
            const QByteArray Bytes = Text.toUtf8();
            Buffer.assign(Bytes.constData(), std::size_t(Bytes.size()));
            return Buffer.c_str();
        }
        Buffer.push_back(char(C.unicode()));
    }
    return Buffer.c_str();
}

// Equal texts, found at once when they share their data.
bool SameTextData(const QString& A, const QString& B)
{
    return A.size() == B.size() && (A.constData() == B.constData() || A == B);
}

// The description every object starts with.
const TksDescRef& BlankDesc()
{
    static const TksDescRef Blank = [] {
        TksDescRef D(new TksPropertyDesc);
        D->OpenQuote = KDoubleQuote;
        D->CloseQuote = KDoubleQuote;
        D->ItemSeparator = KItemSeparator;
        return D;
    }();
    return Blank;
}

// The shared descriptions of one slot of one class (a root: its class and slot -1).
// A slot normally has one; a constructor that adjusts its children by level or
// edition makes a few.
struct TDescKey {
    const TksPropertyClass* Class;
    int Slot;
    bool operator==(const TDescKey& Other) const { return Class == Other.Class && Slot == Other.Slot; }
};
struct TDescKeyHash {
    std::size_t operator()(const TDescKey& K) const
    {
        return std::hash<const void*>()(K.Class) ^ (std::size_t(K.Slot) * 0x9E3779B97F4A7C15ull);
    }
};
// More variants than this are not kept: such objects keep descriptions of their own.
constexpr std::size_t KMaxDescVariants = 16;

std::unordered_map<TDescKey, std::vector<TksDescRef>, TDescKeyHash>& SharedDescs()
{
    static std::unordered_map<TDescKey, std::vector<TksDescRef>, TDescKeyHash> Descs;
    return Descs;
}

std::size_t HashOf(const QString& Text)
{
    return qHash(QStringView(Text));
}
std::size_t HashOf(bool On)
{
    return On ? 1 : 0;
}
std::size_t HashOf(int N)
{
    return std::size_t(N);
}
std::size_t HashOf(const TksPropertyClass* Class)
{
    return std::hash<const void*>()(Class);
}
std::size_t HashOf(const OleVariant&)
{
    return 0; // candidates are told apart by comparing the value
}

// Changes remembered per description; past this many a change makes a copy.
constexpr std::size_t KMaxDescChanges = 64;

// Depth of the creations under way: descriptions are shared when the outermost ends,
// after every constructor has adjusted its children.
int GCreateDepth = 0;

} // namespace

// Sets one field of P's description. An object that holds its description alone
// changes it in place; a shared one is swapped for the remembered result of the
// same change, or for a copy that is then remembered.
template <class Field, class V>
void SetDescField(TksBaseProperty& P, Field TksPropertyDesc::*Member, const V& NewValue)
{
    const TksPropertyDesc& Now = P.Desc();
    if (Now.*Member == NewValue)
        return;
    if (P.FDesc.IsAlone()) {
        P.FDesc.get()->*Member = NewValue;
        P.FDesc->Changes.Items.clear(); // made from what it was
        return;
    }
    const std::ptrdiff_t Offset = reinterpret_cast<const char*>(&(Now.*Member)) - reinterpret_cast<const char*>(&Now);
    std::vector<TksDescChanges::Change>& Changes = Now.Changes.Items;
    // A text shared with the one of a change already made (a string literal of the
    // model, a constant) finds it without hashing.
    if constexpr (std::is_same_v<V, QString>)
        for (const TksDescChanges::Change& C : Changes)
            if (C.Field == Offset) {
                const QString& Made = C.Result.get()->*Member;
                if (Made.constData() == NewValue.constData() && Made.size() == NewValue.size()) {
                    P.FDesc = C.Result;
                    return;
                }
            }
    const std::size_t Hash = HashOf(NewValue);
    for (const TksDescChanges::Change& C : Changes)
        if (C.Field == Offset && C.Hash == Hash && C.Result.get()->*Member == NewValue) {
            P.FDesc = C.Result;
            return;
        }
    TksDescRef Result(new TksPropertyDesc(Now));
    Result.get()->*Member = NewValue;
    if (Changes.size() < KMaxDescChanges)
        Changes.push_back(TksDescChanges::Change{Offset, Hash, Result});
    P.FDesc = Result;
}

// ---------------------------------------------------------------------------------------
// Children

void TksSlotArray::reserve(std::size_t Count)
{
    if (F || Count == 0)
        return;
    static_assert(sizeof(Block) % alignof(std::uintptr_t) == 0, "the words follow the block aligned");
    static_assert(alignof(TksBaseProperty) > 1, "a child's address leaves the low bit free");
    void* Memory = ::operator new(sizeof(Block) + Count * sizeof(std::uintptr_t));
    F = new (Memory) Block{0, std::uint32_t(Count)};
}

void TksSlotArray::push_back(std::unique_ptr<TksBaseProperty> Child)
{
    if (!F || F->Count == F->Capacity) {
        // Grows by moving into a larger block (reserve makes this rare).
        Block* Old = F;
        F = nullptr;
        reserve(Old ? std::size_t(Old->Capacity) * 2 : 4);
        if (Old) {
            std::copy(Old->Words(), Old->Words() + Old->Count, F->Words());
            F->Count = Old->Count;
            ::operator delete(Old);
        }
    }
    F->Words()[F->Count] = reinterpret_cast<std::uintptr_t>(Child.release());
    ++F->Count;
}

void TksSlotArray::Put(std::size_t Index, std::unique_ptr<TksBaseProperty> Child)
{
    std::uintptr_t& W = F->Words()[Index];
    std::unique_ptr<TksBaseProperty> Old(Made(Index));
    W = reinterpret_cast<std::uintptr_t>(Child.release());
}

std::unique_ptr<TksBaseProperty> TksSlotArray::Share(std::size_t Index, std::uint32_t Form, int FirstID)
{
    std::unique_ptr<TksBaseProperty> Old(Made(Index));
    F->Words()[Index] = (std::uintptr_t(Form) << 33) | (std::uintptr_t(std::uint32_t(FirstID)) << 1) | 1;
    return Old;
}

void TksSlotArray::clear()
{
    if (!F)
        return;
    Block* Old = F;
    F = nullptr;
    for (std::uint32_t I = 0; I < Old->Count; ++I)
        if (!(Old->Words()[I] & 1))
            delete reinterpret_cast<TksBaseProperty*>(Old->Words()[I]);
    ::operator delete(Old);
}

// ---------------------------------------------------------------------------------------
// Blocks kept once

namespace {

constexpr std::uint32_t KNoForm = ~std::uint32_t(0);

struct TBlockForm {
    TksBaseProperty* Block;              // its owner the form holding it, or nil
    int Size;                            // objects, the block included
    std::vector<std::uint32_t> Children; // per slot, the form of a child block or KNoForm
};

// Forms are kept for the program's life; their number is small (one per kind of
// block and adjustment), and past the limits a block simply stays made.
std::vector<TBlockForm>& BlockForms()
{
    static std::vector<TBlockForm> Forms;
    return Forms;
}

// The blocks of the outermost forms; the blocks they hold are forms too.
std::vector<std::unique_ptr<TksBaseProperty>>& FormBlocks()
{
    static std::vector<std::unique_ptr<TksBaseProperty>> Blocks;
    return Blocks;
}

std::unordered_map<const TksPropertyDesc*, std::vector<std::uint32_t>>& BlockFormsByDesc()
{
    static std::unordered_map<const TksPropertyDesc*, std::vector<std::uint32_t>> Index;
    return Index;
}

// A model's kinds of block number in the hundreds; a class that makes each object
// unlike the last (a random default of its own) would otherwise add forms for ever.
constexpr std::size_t KMaxBlockForms = 4096;
constexpr std::size_t KMaxFormsPerDesc = 8;
// A smaller block is not worth the look-up.
constexpr int KMinSharedBlock = 4;

bool GBlockSharing = true;

// Roots by class and arguments: a constructor reads nothing but its arguments, so a
// root made again is the first one as made, blocks kept once included, with IDs of its
// own. A root whose objects cannot be copied keeps no form and is made each time.
struct TRootKey {
    const TksPropertyClass* Class;
    int Level;
    int ProFlag;
    bool operator==(const TRootKey&) const = default;
};
struct TRootKeyHash {
    std::size_t operator()(const TRootKey& K) const noexcept
    {
        return std::hash<const void*>()(K.Class) ^ (std::size_t(unsigned(K.Level)) * 0x9E3779B97F4A7C15u)
            ^ (std::size_t(unsigned(K.ProFlag)) << 17);
    }
};
struct TRootForm {
    std::unique_ptr<TksBaseProperty> Root; // as the first was made; nil when it cannot be copied
    int IDs = 0;                           // the IDs a root takes
    bool Tried = false;
};
using TRootForms = std::unordered_map<TRootKey, TRootForm, TRootKeyHash>;
TRootForms& RootForms()
{
    static TRootForms Forms;
    return Forms;
}

} // namespace

void TksPropertyClass::SetBlockSharing(bool On)
{
    GBlockSharing = On;
}

// What a walk that changes nothing reads in a slot: the child, or the form of the
// block kept once there, its owner the slot's owner while the view lasts (a form
// asks its owners for a value, its root for the child items it writes). Views of
// one form may nest (a form writing child items that hold the same form).
class TksBaseProperty::TSlotView
{
public:
    TSlotView(const TksBaseProperty& Owner, std::size_t Index) : P(Owner.FSlots.Made(Index))
    {
        if (P)
            return;
        P = BlockForms()[Owner.FSlots.SharedForm(Index)].Block;
        Saved = P->Owner;
        P->Owner = const_cast<TksBaseProperty*>(&Owner);
        Lent = true;
    }
    ~TSlotView()
    {
        if (Lent)
            P->Owner = Saved;
    }
    TSlotView(const TSlotView&) = delete;
    TSlotView& operator=(const TSlotView&) = delete;
    const TksBaseProperty* operator->() const { return P; }

private:
    TksBaseProperty* P;
    TksBaseProperty* Saved = nullptr;
    bool Lent = false;
};

bool TksBaseProperty::CanKeepOnce(int& NextID, int& Size) const
{
    if (ID != NextID++ || !Class().PlainState() || FExtras)
        return false;
    ++Size;
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        const TksBaseProperty* C = FSlots.Made(I);
        if (!C || C->Owner != this || !C->CanKeepOnce(NextID, Size))
            return false;
    }
    return true;
}

bool TksBaseProperty::CanCopyMade() const
{
    if (!Class().PlainState() || FExtras)
        return false;
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (const TksBaseProperty* C = FSlots.Made(I); C && (C->Owner != this || !C->CanCopyMade()))
            return false;
    return true;
}

bool TksBaseProperty::SameBlock(const TksBaseProperty& Form, int IDOffset) const
{
    // One description means one class and one slot table; the IDs run as the form's.
    if (!(FDesc == Form.FDesc) || ID != Form.ID + IDOffset || FExtras || !SameTextData(Value, Form.Value)
        || IsVariable != Form.IsVariable || StartsOffDefault != Form.StartsOffDefault || Level != Form.Level
        || ProFlag != Form.ProFlag || FSlots.size() != Form.FSlots.size() || !SameOwnState(Form))
        return false;
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        const TksBaseProperty& FormChild = *Form.FSlots.Made(I);
        if (const TksBaseProperty* Child = FSlots.Made(I)) {
            if (!Child->SameBlock(FormChild, IDOffset))
                return false;
            continue;
        }
        const TksBaseProperty& Kept = *BlockForms()[FSlots.SharedForm(I)].Block;
        if (FSlots.SharedFirstID(I) != FormChild.ID + IDOffset || !Kept.SameBlock(FormChild, Kept.ID - FormChild.ID))
            return false;
    }
    return true;
}

std::uint32_t TksBaseProperty::FindForm(const TksBaseProperty& Block)
{
    const auto It = BlockFormsByDesc().find(Block.FDesc.get());
    if (It != BlockFormsByDesc().end())
        for (std::uint32_t Form : It->second)
            if (const TksBaseProperty& F = *BlockForms()[Form].Block; Block.SameBlock(F, Block.ID - F.ID))
                return Form;
    return KNoForm;
}

std::uint32_t TksBaseProperty::AddForm(const TksBaseProperty& Block, int Size)
{
    if (BlockForms().size() >= KMaxBlockForms)
        return KNoForm;
    std::vector<std::uint32_t>& Forms = BlockFormsByDesc()[Block.FDesc.get()];
    if (Forms.size() >= KMaxFormsPerDesc)
        return KNoForm;
    // The blocks a form holds are forms too, unless like one already.
    const auto Form = std::uint32_t(BlockForms().size());
    Forms.push_back(Form);
    BlockForms().push_back(TBlockForm{const_cast<TksBaseProperty*>(&Block), Size, {}});
    std::vector<std::uint32_t> Children(Block.FSlots.size(), KNoForm);
    for (std::size_t I = 0; I < Block.FSlots.size(); ++I) {
        const TksBaseProperty& Child = *Block.FSlots.Made(I);
        int NextID = Child.ID;
        int ChildSize = 0;
        if (!Child.FSlots.empty() && Child.CanKeepOnce(NextID, ChildSize) && ChildSize >= KMinSharedBlock) {
            Children[I] = FindForm(Child);
            if (Children[I] == KNoForm)
                Children[I] = AddForm(Child, ChildSize);
        }
    }
    BlockForms()[Form].Children = std::move(Children);
    return Form;
}

void TksBaseProperty::ShareBlocks()
{
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        TksBaseProperty* B = FSlots.Made(I);
        if (!B || B->FSlots.empty())
            continue;
        // Like a form (which tells it can be kept once), or the first of its kind.
        std::uint32_t Form = FindForm(*B);
        bool New = false;
        if (Form == KNoForm) {
            int NextID = B->ID;
            int Size = 0;
            if (B->CanKeepOnce(NextID, Size) && Size >= KMinSharedBlock) {
                Form = AddForm(*B, Size);
                New = Form != KNoForm;
            }
        }
        if (Form == KNoForm) {
            B->ShareBlocks();
            continue;
        }
        std::unique_ptr<TksBaseProperty> Block = FSlots.Share(I, Form, B->ID);
        if (New) { // the form keeps the block
            Block->Owner = nullptr;
            FormBlocks().push_back(std::move(Block));
        }
    }
}

std::unique_ptr<TksBaseProperty> TksBaseProperty::CopyTree(const TksBaseProperty& Form, int IDOffset,
                                                           const std::vector<std::uint32_t>* ChildForms)
{
    std::unique_ptr<TksBaseProperty> Copy = Form.Class().Clone(Form);
    Copy->ID = Form.ID + IDOffset;
    Copy->FSlots.reserve(Form.FSlots.size());
    for (std::size_t I = 0; I < Form.FSlots.size(); ++I) {
        const TksBaseProperty* Child = Form.FSlots.Made(I);
        const std::uint32_t Kept = !Child ? Form.FSlots.SharedForm(I) : ChildForms ? (*ChildForms)[I] : KNoForm;
        if (Kept != KNoForm) {
            Copy->FSlots.push_back(nullptr);
            Copy->FSlots.Share(I, Kept, (Child ? Child->ID : Form.FSlots.SharedFirstID(I)) + IDOffset);
            continue;
        }
        std::unique_ptr<TksBaseProperty> C = CopyTree(*Child, IDOffset, nullptr);
        C->Owner = Copy.get();
        Copy->FSlots.push_back(std::move(C));
    }
    return Copy;
}

TksBaseProperty* TksBaseProperty::MakeBlock(std::size_t Index) const
{
    // A copy of the form with the IDs the block took; the blocks it holds stay kept.
    const TBlockForm& Form = BlockForms()[FSlots.SharedForm(Index)];
    std::unique_ptr<TksBaseProperty> Block =
        CopyTree(*Form.Block, FSlots.SharedFirstID(Index) - Form.Block->ID, &Form.Children);
    Block->Owner = const_cast<TksBaseProperty*>(this);
    TksBaseProperty* Made = Block.get();
    const_cast<TksBaseProperty*>(this)->FSlots.Put(Index, std::move(Block));
    return Made;
}

// ---------------------------------------------------------------------------------------
// Descriptions

bool TksPropertyDesc::operator==(const TksPropertyDesc& Other) const
{
    return Class == Other.Class && PropType == Other.PropType && ValueKind == Other.ValueKind && IsVisible == Other.IsVisible
        && Compact == Other.Compact && ForceDisableVariable == Other.ForceDisableVariable
        && AllowEmptyValue == Other.AllowEmptyValue && KeepKeyCase == Other.KeepKeyCase
        && NoScript == Other.NoScript && Caption == Other.Caption && ScriptKey == Other.ScriptKey
        && DefaultValue == Other.DefaultValue && OpenQuote == Other.OpenQuote && CloseQuote == Other.CloseQuote
        && ItemSeparator == Other.ItemSeparator && Group == Other.Group && Description == Other.Description
        && AddProps == Other.AddProps;
}

void TksBaseProperty::SetKind(ksPropType Type, int Kind)
{
    SetDescField(*this, &TksPropertyDesc::PropType, Type);
    SetDescField(*this, &TksPropertyDesc::ValueKind, Kind);
}

TksBaseProperty::TExtras& TksBaseProperty::Extras()
{
    if (!FExtras)
        FExtras = std::make_unique<TExtras>();
    return *FExtras;
}

const TksBaseProperty::TExtras& TksBaseProperty::NoExtras()
{
    static const TExtras None;
    return None;
}

TksPropertyDesc& TksBaseProperty::EditDesc()
{
    FDesc.Detach();
    return *FDesc;
}

void TksBaseProperty::ShareDescriptions(int Slot)
{
    TksDescChanges* Own = &FDesc->Changes;
    if (!Own->Kept) {
        std::vector<TksDescRef>& Variants = SharedDescs()[TDescKey{Owner ? &Owner->Class() : &Class(), Slot}];
        const TksDescRef* Match = nullptr;
        for (const TksDescRef& V : Variants)
            if (V == FDesc || *V == *FDesc) {
                Match = &V;
                break;
            }
        if (!Match && Variants.size() < KMaxDescVariants) {
            Own->Kept = true;
            Own->StartValue = Value;
            Variants.push_back(FDesc);
            Match = &Variants.back();
        }
        if (Match)
            FDesc = *Match;
        Own = &FDesc->Changes;
    }
    // The tree is made: what each object starts with is known.
    StartsOffDefault = !IsSameText(Value, FDesc->DefaultValue);
    if (Own->Kept) {
        // A value still as it started, or at its default, shares that text.
        if (Value == Own->StartValue)
            Value = Own->StartValue;
        else if (Value == FDesc->DefaultValue)
            Value = FDesc->DefaultValue;
    }
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (TksBaseProperty* Child = FSlots.Made(I))
            Child->ShareDescriptions(int(I));
}

// ---------------------------------------------------------------------------------------
// Classes and slots

TksPropertyClass::TksPropertyClass(const char* ClassName, const TksPropertyClass* Parent,
                                   TksPropertyFactory Factory, std::initializer_list<TksSlotDecl> OwnSlots,
                                   TksPropertyCloner Cloner)
    : FClassName(QString::fromLatin1(ClassName)), FParent(Parent), FFactory(Factory), FCloner(Cloner)
{
    if (Parent) {
        FSlots = Parent->FSlots;
        FUpperNames = Parent->FUpperNames;
    }
    for (const TksSlotDecl& Decl : OwnSlots) {
        const QString Name = QString::fromLatin1(Decl.Name);
        if (Name.isEmpty() || !IsAscii(Name) || !Decl.Class)
            throw std::logic_error(std::string(ClassName) + ": a slot needs an ASCII name and a class");
        const QByteArray Upper = AsciiUpper(Name);
        if (std::find(FUpperNames.begin(), FUpperNames.end(), Upper) != FUpperNames.end())
            throw std::logic_error(std::string(ClassName) + ": slot '" + Decl.Name
                                   + "' is declared twice (names compare ignoring case)");
        FSlots.push_back(TksSlot{Name, Decl.Class});
        FUpperNames.push_back(Upper);
    }
    for (const TksSlot& Slot : FSlots)
        FNames.push_back(Slot.Name.toLatin1());
    for (std::size_t I = 0; I < FNames.size(); ++I)
        FIndexByName.emplace(std::string_view(FNames[I].constData(), std::size_t(FNames[I].size())), int(I));
}

int TksPropertyClass::IndexOf(QAnyStringView Name) const
{
    // Slot names are ASCII: a name in Latin-1 or UTF-8 is looked up by its bytes
    // (model code names slots with literals), and so is an ASCII name in UTF-16.
    char Buffer[64];
    const std::string_view Bytes = Name.visit([&Buffer](auto View) -> std::string_view {
        if constexpr (std::is_same_v<decltype(View), QStringView>) {
            if (View.size() > qsizetype(sizeof(Buffer)))
                return std::string_view();
            std::size_t N = 0;
            for (QChar C : View) {
                if (C.unicode() >= 0x80)
                    return std::string_view("\x80", 1); // no slot has such a name
                Buffer[N++] = char(C.unicode());
            }
            return std::string_view(Buffer, N);
        } else {
            return std::string_view(reinterpret_cast<const char*>(View.data()), std::size_t(View.size()));
        }
    });
    if (Bytes.data()) {
        // Constructors name their slots in order: the slot after the one found last
        // is tried before the table.
        const std::size_t Next = FLastFound.load(std::memory_order_relaxed) + 1;
        if (Next < FNames.size() && std::string_view(FNames[Next].constData(), std::size_t(FNames[Next].size())) == Bytes) {
            FLastFound.store(Next, std::memory_order_relaxed);
            return int(Next);
        }
        const auto It = FIndexByName.find(Bytes);
        if (It == FIndexByName.end())
            return -1;
        FLastFound.store(std::size_t(It->second), std::memory_order_relaxed);
        return It->second;
    }
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (FSlots[I].Name == Name)
            return int(I);
    return -1;
}

int TksPropertyClass::IndexOfText(QStringView Name) const
{
    if (IsAscii(Name)) {
        const QByteArray Upper = AsciiUpper(Name);
        for (std::size_t I = 0; I < FUpperNames.size(); ++I)
            if (FUpperNames[I] == Upper)
                return int(I);
        return -1;
    }
    const QString Text = Name.toString();
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (IsSameText(FSlots[I].Name, Text))
            return int(I);
    return -1;
}

int TksPropertyClass::IndexOfText(const char* Utf8Name, int From) const
{
    // Names are unique ignoring case, so where the search starts changes nothing.
    const std::size_t Count = FUpperNames.size();
    const std::size_t Start = From > 0 && std::size_t(From) < Count ? std::size_t(From) : 0;
    // The slot at the hint first: a load finds most names there. A name equal to a
    // slot's upper-case one is ASCII, so the check for other characters can wait.
    if (Start < Count && SameAsciiName(FUpperNames[Start], Utf8Name))
        return int(Start);
    if (HasNonAscii(Utf8Name))
        return IndexOfText(QString::fromUtf8(Utf8Name));
    for (std::size_t K = 1; K < Count; ++K) {
        const std::size_t I = Start + K < Count ? Start + K : Start + K - Count;
        if (SameAsciiName(FUpperNames[I], Utf8Name))
            return int(I);
    }
    return -1;
}

bool TksPropertyClass::InheritsFrom(const TksPropertyClass& Other) const
{
    for (const TksPropertyClass* C = this; C; C = C->FParent)
        if (C == &Other)
            return true;
    return false;
}

std::unique_ptr<TksBaseProperty> TksPropertyClass::Clone(const TksBaseProperty& Form) const
{
    if (!FCloner)
        throw std::logic_error(FClassName.toStdString() + " cannot be copied");
    return std::unique_ptr<TksBaseProperty>(FCloner(Form));
}

std::unique_ptr<TksBaseProperty> TksPropertyClass::Create(TksBaseProperty* Owner, int Level, int ProFlag) const
{
    struct Depth {
        Depth() { ++GCreateDepth; }
        ~Depth() { --GCreateDepth; }
    };
    const bool Root = GCreateDepth == 0 && !Owner;
    TRootForms::iterator Form;
    if (Root && GBlockSharing) {
        // A root made before with these arguments is copied from its form.
        Form = RootForms().try_emplace(TRootKey{this, Level, ProFlag}).first;
        if (const TRootForm& F = Form->second; F.Root) {
            std::unique_ptr<TksBaseProperty> Copy = TksBaseProperty::CopyTree(*F.Root, GPropertyCounter - F.Root->ID, nullptr);
            GPropertyCounter += F.IDs;
            return Copy;
        }
    }
    const int FirstID = GPropertyCounter;
    std::unique_ptr<TksBaseProperty> Object;
    {
        const Depth Creating;
        Object.reset(FFactory(TksCreateArgs(Owner, Level, ProFlag, this)));
    }
    // A whole tree made: its objects share descriptions with those made before.
    if (Root) {
        Object->ShareDescriptions(-1);
        if (GBlockSharing) {
            Object->ShareBlocks();
            TRootForm& F = Form->second;
            if (!F.Tried && Object->CanCopyMade()) {
                F.Root = TksBaseProperty::CopyTree(*Object, 0, nullptr);
                F.IDs = GPropertyCounter - FirstID;
            }
            F.Tried = true;
        }
    }
    return Object;
}

const TksPropertyClass& TksBaseProperty::ClassInfo()
{
    static const TksPropertyClass Info("TksBaseProperty", nullptr, &ksPropertyFactory<TksBaseProperty>, {});
    return Info;
}

// ---------------------------------------------------------------------------------------
// Slot adjustments

TksSlotSetter& TksSlotSetter::Caption(const QString& Text)
{
    P.SetCaption(Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::ScriptKey(const QString& Key)
{
    SetDescField(P, &TksPropertyDesc::ScriptKey, Key);
    return *this;
}

TksSlotSetter& TksSlotSetter::KeepKeyCase(bool On)
{
    SetDescField(P, &TksPropertyDesc::KeepKeyCase, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::DefaultValue(const QString& Text)
{
    SetDescField(P, &TksPropertyDesc::DefaultValue, Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Value(const QString& Text)
{
    P.SetValue(Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Description(const QString& Text)
{
    SetDescField(P, &TksPropertyDesc::Description, Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Group(const QString& Text)
{
    SetDescField(P, &TksPropertyDesc::Group, Text);
    return *this;
}

TksSlotSetter& TksSlotSetter::Starts(const QString& Default)
{
    return DefaultValue(Default).Value(Default);
}

TksSlotSetter& TksSlotSetter::IsVisible(bool On)
{
    SetDescField(P, &TksPropertyDesc::IsVisible, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::NoScript(bool On)
{
    SetDescField(P, &TksPropertyDesc::NoScript, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::Compact(bool On)
{
    SetDescField(P, &TksPropertyDesc::Compact, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::ForceDisableVariable(bool On)
{
    SetDescField(P, &TksPropertyDesc::ForceDisableVariable, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::AllowEmptyValue(bool On)
{
    SetDescField(P, &TksPropertyDesc::AllowEmptyValue, On);
    return *this;
}

TksSlotSetter& TksSlotSetter::Quotes(const QString& Open, const QString& Close)
{
    SetDescField(P, &TksPropertyDesc::OpenQuote, Open);
    SetDescField(P, &TksPropertyDesc::CloseQuote, Close);
    return *this;
}

TksSlotSetter& TksSlotSetter::AlwaysWritten()
{
    // One random default for the whole program: objects of a slot stay alike.
    static const QString KNoRealValue = RandomDigits(8);
    SetDescField(P, &TksPropertyDesc::DefaultValue, KNoRealValue);
    SetDescField(P, &TksPropertyDesc::AllowEmptyValue, true);
    return *this;
}

TksSlotSetter& TksSlotSetter::NoRealDefault()
{
    static const QString KNoRealValue = RandomDigits(15);
    return DefaultValue(KNoRealValue);
}

TksSlotSetter& TksSlotSetter::SelectValues(const QString& Choices)
{
    return AddProp(QStringLiteral("SelectValues"), OleVariant(Choices));
}

TksSlotSetter& TksSlotSetter::NonFixedCMB(bool On)
{
    return AddProp(QStringLiteral("NonFixedCMB"), OleVariant(On));
}

TksSlotSetter& TksSlotSetter::DisableEmptyCMB(bool On)
{
    return AddProp(QStringLiteral("DisableEmptyCMB"), OleVariant(On));
}

TksSlotSetter& TksSlotSetter::ExternalStyle(bool On)
{
    return AddProp(QStringLiteral("ExternalStyle"), OleVariant(On));
}

TksSlotSetter& TksSlotSetter::AddProp(const QString& Key, const OleVariant& Value)
{
    // The table is built in the shared work table and copied into AddProps.
    TksParams& Params = GetGlobalParams();
    Params.SetParams(P.Desc().AddProps);
    Params.SetValue(Key, Value);
    SetDescField(P, &TksPropertyDesc::AddProps, Params.GetParams());
    Params.SetParams(OleVariant());
    return *this;
}

TksParams& GetGlobalParams()
{
    static TksParams Params;
    return Params;
}

// ---------------------------------------------------------------------------------------
// TksBaseProperty

// A model holds millions of objects: one fits a 96-byte heap block (88 bytes and
// the allocator's 8) on a 64-bit system.
static_assert(sizeof(void*) != 8 || sizeof(TksBaseProperty) <= 88, "a property object grew past 88 bytes");

TksBaseProperty::TksBaseProperty(const TksCreateArgs& Args)
    : Owner(Args.Owner()), ID(GPropertyCounter++), Level(Args.Level()), ProFlag(Args.ProFlag()),
      FDesc(BlankDesc())
{
    SetDescField(*this, &TksPropertyDesc::Class, &Args.Class());
    CreateSubProperties();
}

namespace {

// Free lists of property objects by size in steps of 16 bytes, one set per thread;
// memory taken for them stays with the thread's lists for the program's life.
struct TObjectPool {
    static constexpr std::size_t KStep = 16;
    static constexpr std::size_t KLargest = 256;
    static constexpr std::size_t KChunk = 64 * 1024;
    struct FreeObject {
        FreeObject* Next;
    };
    FreeObject* Free[KLargest / KStep + 1] = {};
    char* Carve = nullptr;
    std::size_t Left = 0;

    void* Take(std::size_t Size)
    {
        const std::size_t Class = (Size + KStep - 1) / KStep;
        if (FreeObject* F = Free[Class]) {
            Free[Class] = F->Next;
            return F;
        }
        const std::size_t Bytes = Class * KStep;
        if (Left < Bytes) {
            Carve = static_cast<char*>(::operator new(KChunk));
            Left = KChunk;
        }
        void* Object = Carve;
        Carve += Bytes;
        Left -= Bytes;
        return Object;
    }
    void Give(void* Object, std::size_t Size)
    {
        const std::size_t Class = (Size + KStep - 1) / KStep;
        Free[Class] = new (Object) FreeObject{Free[Class]};
    }
};

thread_local TObjectPool GObjectPool;

} // namespace

void* TksBaseProperty::operator new(std::size_t Size)
{
    return Size <= TObjectPool::KLargest ? GObjectPool.Take(Size) : ::operator new(Size);
}

void TksBaseProperty::operator delete(void* Object, std::size_t Size) noexcept
{
    if (!Object)
        return;
    if (Size <= TObjectPool::KLargest)
        GObjectPool.Give(Object, Size);
    else
        ::operator delete(Object);
}

TksBaseProperty::TksBaseProperty(const TksBaseProperty& Form)
    : Value(Form.Value), ID(Form.ID), Level(Form.Level), ProFlag(Form.ProFlag), IsVariable(Form.IsVariable),
      StartsOffDefault(Form.StartsOffDefault), FDesc(Form.FDesc)
{
}

namespace {

// The literals kept for long values (KeptLiteral), by object: the value they were made
// from (held, so that its text cannot be freed and another take its place), the class
// and description that made them, and the literal.
struct TKeptLiteral {
    QString Value;
    const TksPropertyClass* Class;
    const TksPropertyDesc* Desc;
    TksScriptText Literal;
};
std::unordered_map<const TksBaseProperty*, TKeptLiteral>& KeptLiterals()
{
    static std::unordered_map<const TksBaseProperty*, TKeptLiteral> Kept;
    return Kept;
}

} // namespace

const TksScriptText* TksBaseProperty::FindKeptLiteral(const QString& Value) const
{
    const auto Found = KeptLiterals().find(this);
    if (Found == KeptLiterals().end())
        return nullptr;
    const TKeptLiteral& Kept = Found->second;
    // The very text it was made from, by the same kind of object.
    if (Kept.Value.constData() != Value.constData() || Kept.Value.size() != Value.size() || Kept.Class != &Class()
        || Kept.Desc != &Desc())
        return nullptr;
    return &Kept.Literal;
}

void TksBaseProperty::KeepLiteral(const QString& Value, const TksScriptText& Literal) const
{
    KeptLiterals().insert_or_assign(this, TKeptLiteral{Value, &Class(), &Desc(), Literal});
}

TksBaseProperty::~TksBaseProperty()
{
    if (!KeptLiterals().empty())
        KeptLiterals().erase(this);
    Owner = nullptr;
    FSlots.clear();
}

QString TksBaseProperty::OwnerSlotName() const
{
    if (Owner)
        for (std::size_t I = 0; I < Owner->FSlots.size(); ++I) {
            const TksBaseProperty* Child = Owner->FSlots.Made(I);
            // A form read in place of a block kept once answers for that slot.
            if (Child == this || (!Child && BlockForms()[Owner->FSlots.SharedForm(I)].Block == this))
                return Owner->SlotName(int(I));
        }
    return QString();
}

TksBaseProperty& TksBaseProperty::Prop(QAnyStringView SlotName) const
{
    const int Index = Class().IndexOf(SlotName);
    if (Index < 0 || Index >= SubPropertyCount())
        throw std::logic_error(ClassName().toStdString() + " has no slot '" + SlotName.toString().toStdString()
                               + "'");
    return *SubProperty(Index);
}

void TksBaseProperty::HideSlots(std::initializer_list<const char*> SlotNames) const
{
    for (const char* Name : SlotNames)
        Slot(Name).Hidden();
}

void TksBaseProperty::WrongSlotClass(QAnyStringView SlotName, const TksPropertyClass& Wanted) const
{
    throw std::logic_error(ClassName().toStdString() + ": slot '" + SlotName.toString().toStdString() + "' holds "
                           + Prop(SlotName).ClassName().toStdString() + ", not "
                           + Wanted.ClassName().toStdString());
}

void TksBaseProperty::ClearProperties()
{
    FSlots.clear();
}

void TksBaseProperty::CreateSubProperties()
{
    ClearProperties();
    const int Count = Class().SlotCount();
    FSlots.reserve(std::size_t(Count));
    for (int I = 0; I < Count; ++I) {
        const TksSlot& Slot = Class().SlotAt(I);
        std::unique_ptr<TksBaseProperty> Child = Slot.Class().Create(this, Level, ProFlag);
        Child->SetCaption(Slot.Name);
        FSlots.push_back(std::move(Child));
    }
}

QString TksBaseProperty::GetValue() const
{
    return Value;
}

void TksBaseProperty::SetValue(const QString& NewValue)
{
    // A value equal to the default shares its text.
    Value = NewValue == FDesc->DefaultValue ? FDesc->DefaultValue : NewValue;
}

QString TksBaseProperty::GetStoredValue() const
{
    return Value;
}

QString TksBaseProperty::GetCaption() const
{
    return FDesc->Caption;
}

void TksBaseProperty::SetCaption(const QString& NewCaption)
{
    SetDescField(*this, &TksPropertyDesc::Caption, NewCaption);
}

void TksBaseProperty::CollectIDRange(int& Min, int& Max) const
{
    if (ID < Min)
        Min = ID;
    if (ID > Max)
        Max = ID;
    for (const std::uintptr_t Word : FSlots) {
        if (const TksBaseProperty* S = TksSlotArray::ChildOf(Word)) {
            S->CollectIDRange(Min, Max);
            continue;
        }
        const int First = TksSlotArray::FirstIDOf(Word);
        Min = std::min(Min, First);
        Max = std::max(Max, First + BlockForms()[TksSlotArray::FormOf(Word)].Size - 1);
    }
}

void TksBaseProperty::SetLevel(int NewLevel)
{
    Level = NewLevel;
}

OleVariant TksBaseProperty::RequestValue(TksBaseProperty* Sender, const QString& Name)
{
    // Read through the const accessor: asking gives no object a block of hooks.
    if (const TksEvent<TksRequestValueEvent>& Handler = std::as_const(*this).OnRequestValue()) {
        OleVariant Result;
        Handler(Sender, Name, Result);
        return Result;
    }
    if (Owner)
        return Owner->RequestValue(Sender, Name);
    return OleVariant();
}

bool TksBaseProperty::IsEmpty() const
{
    return IsNullText(Value, FDesc->AllowEmptyValue);
}

TksScriptText TksBaseProperty::GetScriptValue(TksJSVariableList* VarList, const QString& Key,
                                              const TksScriptText& Literal) const
{
    if (!IsVariable || !VarList)
        return Literal;
    ++ScriptSharedStateUses;
    const QString Whole = Literal.ToString();
    if (const TksJSVariable* Existing = VarList->FindByValue(Whole))
        return Existing->Name;
    const QString Name = VarList->GetUniqueName(Key);
    // Every name of this key is taken: the literal itself keeps the script valid.
    if (Name.isEmpty())
        return Literal;
    TksJSVariable* Var = VarList->Add();
    Var->Name = Name;
    Var->Value = Whole;
    return Name;
}

QString TksBaseProperty::Indent(int Level)
{
    const int Count = Level * ExpressionIndent;
    return Count > 0 ? QString(Count, QLatin1Char(' ')) : QString();
}

QString TksBaseProperty::ApplyKeyCase(const QString& Key) const
{
    return FDesc->KeepKeyCase ? Key : Key.toLower();
}

QString TksBaseProperty::ScriptKeyFor(const QString& Name) const
{
    const QString& Key = FDesc->ScriptKey;
    return ApplyKeyCase(!Key.isEmpty() && !Name.isEmpty() ? Key : Name);
}

QString TksBaseProperty::QuoteKey(const QString& Key) const
{
    return QuotePropNames ? KDoubleQuote + Key + KDoubleQuote : Key;
}

TksScriptText TksBaseProperty::QuoteLiteral(const QString& Text) const
{
    const QString& OpenQuote = FDesc->OpenQuote;
    const QString& CloseQuote = FDesc->CloseQuote;
    // A bare text is code to the page: only a name or a number stays bare.
    if (OpenQuote.isEmpty() && CloseQuote.isEmpty())
        return ScriptBareLiteral(Text);
    const bool JSString = OpenQuote.size() == 1 && OpenQuote == CloseQuote
        && (OpenQuote.at(0) == u'"' || OpenQuote.at(0) == u'\'');
    // A long body is held by the script, not copied into it.
    TksScriptText Result(OpenQuote);
    Result += JSString ? EscapeJSString(Text, OpenQuote.at(0)) : Text;
    Result += CloseQuote;
    return Result;
}

TksScriptText TksBaseProperty::ScriptTextLiteral(const QString& Text) const
{
    return QuoteLiteral(Text);
}

TksScriptText TksBaseProperty::WriteScript(const QString& Name, int Level, TksJSVariableList* VarList,
                                           const QString& Separator) const
{
    if (FDesc->NoScript || IsEmpty())
        return QString();
    const QString V = GetValue();
    if (IsSameText(V, FDesc->DefaultValue))
        return QString();

    TksScriptText Literal;
    switch (FDesc->ValueKind) {
    case vkText:
        // One line needs no joining, only trimming.
        Literal = KeptLiteral(V, [&] {
            return ScriptTextLiteral(V.contains(u'\r') || V.contains(u'\n') ? JoinTrimmedLines(V) : V.trimmed());
        });
        if (Literal.isEmpty())
            return QString();
        break;
    case vkInteger:
        Literal = ScriptIntegerLiteral(V);
        break;
    case vkBoolean:
        Literal = ScriptBooleanLiteral(V);
        break;
    case vkImage:
        Literal = QuoteLiteral(ImageUrlPrefix + FileNamePart(V));
        break;
    case vkColor:
        Literal = QuoteLiteral(ColorValueText(V));
        break;
    default:
        return QString();
    }
    const QString Key = ScriptKeyFor(Name);
    return ScriptLine(Level, QuoteKey(Key), Separator, GetScriptValue(VarList, Key, Literal));
}

QString ColorValueText(const QString& Value)
{
    const QString Color = Value.trimmed();
    // An integer is a platform colour value; "#...", a colour name and any other
    // text are written as they stand.
    if (!Color.startsWith(u'#') && IsIntegerText(Color))
        return QLatin1Char('#') + ColorToHex(TColor(Color.toInt()));
    return Color;
}

TksScriptText TksBaseProperty::ScriptLine(int Level, const QString& Key, const QString& Separator, TksScriptText Value)
{
    const int Blanks = std::max(0, Level * ExpressionIndent);
    QString Head;
    Head.reserve(Blanks + Key.size() + Separator.size());
    Head.resize(Blanks, QLatin1Char(' '));
    Head += Key;
    Head += Separator;
    TksScriptText Line(std::move(Head));
    Line += std::move(Value);
    return Line;
}

TksScriptText TksBaseProperty::WriteSubPropertiesScript(int Level, TksJSVariableList* VarList) const
{
    static const QString KColon = QStringLiteral(":");
    TksScriptText Text;
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        TksScriptText Line = TSlotView(*this, I)->WriteScript(Class().SlotAt(int(I)).Name, Level + 1, VarList, KColon);
        if (Line.isEmpty())
            continue;
        if (!Text.isEmpty())
            Text += FDesc->ItemSeparator;
        Text += KCRLF;
        Text += std::move(Line);
    }
    return Text;
}

bool TksBaseProperty::HasSubProperties() const
{
    return !FSlots.empty();
}

bool TksBaseProperty::HasChangedValues() const
{
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        const TSlotView S(*this, I);
        if (!IsSameText(S->GetValue(), S->Desc().DefaultValue))
            return true;
        if (S->HasChangedValues())
            return true;
    }
    return false;
}

TksBaseProperty* TksBaseProperty::FindByID(int AID) const
{
    if (ID == AID)
        return const_cast<TksBaseProperty*>(this);
    for (const std::uintptr_t& Word : FSlots) {
        if (const TksBaseProperty* S = TksSlotArray::ChildOf(Word)) {
            if (TksBaseProperty* Found = S->FindByID(AID))
                return Found;
            continue;
        }
        const int First = TksSlotArray::FirstIDOf(Word);
        if (AID >= First && AID < First + BlockForms()[TksSlotArray::FormOf(Word)].Size)
            return SubProperty(int(&Word - FSlots.begin()))->FindByID(AID);
    }
    return nullptr;
}

TksBaseProperty* TksBaseProperty::FindByName(QStringView Name) const
{
    const int Index = Class().IndexOfText(Name);
    return Index >= 0 && Index < SubPropertyCount() ? SubProperty(Index) : nullptr;
}

TksBaseProperty* TksBaseProperty::FindByCaption(const QString& Text) const
{
    for (std::size_t I = 0; I < FSlots.size(); ++I)
        if (IsSameText(TSlotView(*this, I)->GetCaption(), Text))
            return SubProperty(int(I));
    return nullptr;
}

TksBaseProperty* TksBaseProperty::FindByScriptKey(const QString& Key) const
{
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        const TSlotView S(*this, I);
        QString SKey = S->Desc().ScriptKey;
        if (SKey.isEmpty())
            SKey = S->GetCaption();
        if (SKey.isEmpty())
            SKey = Class().SlotAt(int(I)).Name;
        if (IsSameText(SKey, Key))
            return SubProperty(int(I));
    }
    return nullptr;
}

void TksBaseProperty::ClearValues()
{
    for (int I = 0; I < SubPropertyCount(); ++I) {
        TksBaseProperty* S = SubProperty(I);
        S->SetValue(QString());
        S->ClearValues();
    }
}

TksBaseProperty* TksBaseProperty::GetRootProperty() const
{
    if (PropItem())
        return const_cast<TksBaseProperty*>(this);
    return Owner ? Owner->GetRootProperty() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Import from a script object

void TksBaseProperty::ImportFromJSObject(const TksJSObjectView& JSObject)
{
    const QStringList Names = JSObject.PropertyNames();
    for (const QString& Key : Names) {
        const int Type = JSObject.TypeOf(Key);
        TksBaseProperty* P = FindByScriptKey(Key);
        if (!P)
            continue;
        if (Type == TksJSObjectView::jsObject) {
            if (std::unique_ptr<TksJSObjectView> Object = JSObject.ValueAsObject(Key))
                P->ImportFromJSObject(*Object);
        } else if (Type == TksJSObjectView::jsString || Type == TksJSObjectView::jsNumber
                   || Type == TksJSObjectView::jsBoolean) {
            P->ImportJSValue(JSObject, Key);
        }
    }
}

bool TksBaseProperty::SameOwnState(const TksBaseProperty&) const
{
    return true;
}

void TksBaseProperty::ImportJSValue(const TksJSObjectView& JSObject, const QString& Key)
{
    if (JSObject.TypeOf(Key) != TksJSObjectView::jsString)
        return;
    // A text its kind does not keep (a colour too long) is not taken: it would not
    // come back whole from the file.
    const QString Text = JSObject.ValueAsText(Key);
    if (ValueRefusal(FDesc->PropType, Text).isEmpty())
        SetValue(Text);
}

// ---------------------------------------------------------------------------------------
// Property sets

TksPropItem::~TksPropItem()
{
    delete Property;
}

TksBaseProperty* TksPropItem::CreateProperty(const TksPropertyClass& PropertyClass, int Level, int ProFlag)
{
    std::unique_ptr<TksBaseProperty> Root = PropertyClass.Create(nullptr, Level, ProFlag);
    delete Property;
    Property = Root.release();
    Property->SetPropItem(this);
    MinPropID = INT_MAX;
    MaxPropID = -INT_MAX;
    Property->CollectIDRange(MinPropID, MaxPropID);
    if (FCollection)
        FCollection->RangesChanged();
    return Property;
}

TksPropList::~TksPropList()
{
    Clear();
}

TksPropItem* TksPropList::Add()
{
    FItems.push_back(std::make_unique<TksPropItem>(this));
    ++FGeneration;
    FRangesValid = false;
    return FItems.back().get();
}

void TksPropList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
    ++FGeneration;
    FRangesValid = false;
}

void TksPropList::Clear()
{
    FItems.clear();
    ++FGeneration;
    FRangesValid = false;
}

TksPropItem* TksPropList::FindByID(int ItemID) const
{
    for (const auto& Item : FItems)
        if (Item->ItemID == ItemID)
            return Item.get();
    return nullptr;
}

TksBaseProperty* TksPropList::FindPropertyLinear(int ID) const
{
    for (const auto& Item : FItems)
        if (Item->Property && Item->MinPropID <= ID && ID <= Item->MaxPropID)
            if (TksBaseProperty* Found = Item->Property->FindByID(ID))
                return Found;
    return nullptr;
}

void TksPropList::BuildRangeIndex() const
{
    FRanges.clear();
    FRanges.reserve(FItems.size());
    for (std::size_t I = 0; I < FItems.size(); ++I) {
        const TksPropItem& Item = *FItems[I];
        if (Item.Property && Item.MinPropID <= Item.MaxPropID)
            FRanges.push_back(Range{Item.MinPropID, Item.MaxPropID, int(I), Item.Property});
    }
    std::sort(FRanges.begin(), FRanges.end(),
              [](const Range& A, const Range& B) { return A.Min != B.Min ? A.Min < B.Min : A.Index < B.Index; });
    FRangesDisjoint = true;
    for (std::size_t I = 1; I < FRanges.size(); ++I)
        if (FRanges[I - 1].Max >= FRanges[I].Min) {
            FRangesDisjoint = false;
            break;
        }
    FRangesValid = true;
}

TksBaseProperty* TksPropList::FindPropertyByID(int ID) const
{
    // Ranges of sets normally do not overlap (each tree takes one run of IDs), so the
    // one range holding ID is found by binary search; overlapping ranges fall back to
    // asking every set in order.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        if (!FRangesValid)
            BuildRangeIndex();
        if (!FRangesDisjoint)
            return FindPropertyLinear(ID);
        auto It = std::upper_bound(FRanges.begin(), FRanges.end(), ID,
                                   [](int Value, const Range& R) { return Value < R.Min; });
        if (It == FRanges.begin())
            return nullptr;
        const Range& R = *(It - 1);
        const TksPropItem* Item = R.Index < Count() ? FItems[std::size_t(R.Index)].get() : nullptr;
        if (!Item || Item->Property != R.Root || Item->MinPropID != R.Min || Item->MaxPropID != R.Max) {
            FRangesValid = false; // a set changed behind the index
            continue;
        }
        return ID <= R.Max ? Item->Property->FindByID(ID) : nullptr;
    }
    return FindPropertyLinear(ID);
}

// ---------------------------------------------------------------------------------------
// Script text helpers

bool ScriptSummaryOnly()
{
    return GSummaryDepth > 0;
}

TksScriptSummaryScope::TksScriptSummaryScope()
{
    ++GSummaryDepth;
}

TksScriptSummaryScope::~TksScriptSummaryScope()
{
    --GSummaryDepth;
}

TksScriptText WrapScriptBlock(TksScriptText Text, int Level, const QString& Open, const QString& Close)
{
    const QString I = TksBaseProperty::Indent(Level);
    TksScriptText Block;
    if (Text.HasLineBreak() || Text.size() >= 120) {
        Block += KCRLF + I + Open;
        Block += std::move(Text);
        Block += KCRLF + I + Close;
    } else {
        Block += I + Open;
        Block += std::move(Text);
        Block += Close;
    }
    return Block;
}

QString ScriptIntegerLiteral(const QString& Value)
{
    const QString Text = Value.trimmed();
    const bool Negative = Text.startsWith(u'-');
    const QStringView Digits = QStringView(Text).mid(Negative ? 1 : 0);
    if (Digits.isEmpty() || !std::all_of(Digits.begin(), Digits.end(), [](QChar C) { return C >= u'0' && C <= u'9'; }))
        return QLatin1Char('"') + EscapeJSString(Value) + QLatin1Char('"');
    // A leading zero would make an octal number or a syntax error of it.
    qsizetype Zeros = 0;
    while (Zeros + 1 < Digits.size() && Digits.at(Zeros) == u'0')
        ++Zeros;
    QString Literal = Negative ? QStringLiteral("-") : QString();
    Literal += Digits.mid(Zeros);
    return Literal;
}

QString ScriptBooleanLiteral(const QString& Value)
{
    for (const char* Word : {"true", "false"})
        if (Value.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0)
            return QLatin1String(Word);
    return QLatin1Char('"') + EscapeJSString(Value) + QLatin1Char('"');
}

bool IsScriptIdentifier(QStringView Text)
{
    static const QSet<QString> Reserved = [] {
        QSet<QString> Words;
        for (const char* Word :
             {"await", "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do",
              "else", "enum", "export", "extends", "false", "finally", "for", "function", "if", "implements",
              "import", "in", "instanceof", "interface", "let", "new", "null", "package", "private", "protected",
              "public", "return", "static", "super", "switch", "this", "throw", "true", "try", "typeof", "var",
              "void", "while", "with", "yield"})
            Words.insert(QString::fromLatin1(Word));
        return Words;
    }();
    if (Text.isEmpty() || (Text.front() >= u'0' && Text.front() <= u'9'))
        return false;
    const bool Letters = std::all_of(Text.begin(), Text.end(), [](QChar C) {
        return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_'
            || C == u'$';
    });
    return Letters && !Reserved.contains(Text.toString());
}

QString ScriptBareLiteral(const QString& Value)
{
    const QString Text = Value.trimmed();
    const QList<QStringView> Parts = QStringView(Text).split(u'.');
    if (std::all_of(Parts.begin(), Parts.end(), [](QStringView Part) { return IsScriptIdentifier(Part); }))
        return Text;
    return ScriptIntegerLiteral(Value);
}

QString ScriptObjectKey(const QString& Name)
{
    return IsScriptIdentifier(Name) ? Name : QLatin1Char('"') + EscapeJSString(Name) + QLatin1Char('"');
}

QString EscapeJSString(const QString& Text, QChar Quote)
{
    const auto NeedsEscape = [Quote](QChar C) {
        return C == u'\\' || C == u'"' || C == Quote || C == u'\r' || C == u'\n' || C == u'<'
            || C.unicode() == 0x2028 || C.unicode() == 0x2029;
    };
    if (std::none_of(Text.begin(), Text.end(), NeedsEscape))
        return Text;
    QString Result;
    Result.reserve(Text.size() + 8);
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Text.at(I);
        switch (C.unicode()) {
        case u'\\':
            Result += QLatin1String("\\\\");
            break;
        case u'\r':
            Result += QLatin1String("\\r");
            break;
        case u'\n':
            Result += QLatin1String("\\n");
            break;
        case 0x2028:
            Result += QLatin1String("\\u2028");
            break;
        case 0x2029:
            Result += QLatin1String("\\u2029");
            break;
        case u'<':
            Result += C;
            if (I + 1 < N && Text.at(I + 1) == u'/') {
                Result += QLatin1String("\\/");
                ++I;
            }
            break;
        default:
            if (C == u'"' || C == Quote)
                Result += QLatin1Char('\\');
            Result += C;
        }
    }
    return Result;
}

// ---------------------------------------------------------------------------------------
// XML form

pugi::xml_node TksBaseProperty::SaveToXml(pugi::xml_node Parent, const QString& Name) const
{
    QString Text = GetValue();
    XmlText(Text);
    return SaveValueToXml(Parent, Name, Text);
}

void TksBaseProperty::XmlText(QString&) const
{
}

pugi::xml_node TksBaseProperty::SaveValueToXml(pugi::xml_node Parent, const QString& Name, const QString& Text) const
{
    static thread_local std::string Buffer;
    pugi::xml_node Node = Parent.append_child(Utf8Into(Name, Buffer));
    if (IsVariable)
        Node.append_attribute("IsVariable").set_value("1");
    // Text of blanks alone goes into a CDATA section, as the text form writes it: a
    // parser drops blank text unless told otherwise, which would lose the value.
    if (!Text.isEmpty())
        Node.append_child(TksXmlTextWriter::ValueAsCData(Text) ? pugi::node_cdata : pugi::node_pcdata)
            .set_value(Utf8Into(Text, Buffer));
    return Node;
}

void TksBaseProperty::SetStartValue(const QString& NewValue)
{
    SetValue(NewValue);
    StartsOffDefault = !IsSameText(Value, FDesc->DefaultValue);
}

void TksBaseProperty::SaveSubPropertiesToXml(pugi::xml_node Parent) const
{
    // The elements the text form writes, as nodes below Parent: what is saved is
    // decided in one place.
    QByteArray Text;
    {
        TksXmlTextWriter Writer(Text, "");
        Writer.StartElement("Slots");
        SaveSlotsToXml(Writer);
        Writer.EndElement();
    }
    pugi::xml_document Doc;
    // As written: line ends inside values stay as they are.
    Doc.load_buffer(Text.constData(), std::size_t(Text.size()), pugi::parse_default & ~pugi::parse_eol,
                    pugi::encoding_utf8);
    for (pugi::xml_node Element : Doc.first_child().children())
        Parent.append_copy(Element);
}

void TksBaseProperty::SaveSubPropertiesToXml(TksXmlTextWriter& Writer) const
{
    SaveSlotsToXml(Writer);
}

bool TksBaseProperty::SaveSlotsToXml(TksXmlTextWriter& Writer) const
{
    bool Saved = false;
    for (std::size_t I = 0; I < FSlots.size(); ++I) {
        Saved = TSlotView(*this, I)->SaveSlotToXml(Writer, Class().SlotAt(int(I)).Name) || Saved;
    }
    return Saved;
}

bool TksBaseProperty::SaveSlotToXml(TksXmlTextWriter& Writer, const QString& Name) const
{
    // Saved when the value differs from its default or carries a variable mark, here
    // or anywhere below (a mark is kept even on a default value; so is a default the
    // object did not start with). An object whose own value needs no saving is
    // written all the same and taken back when nothing below it needed saving either:
    // a cut of the text, no node made and removed.
    QString Text = GetValue();
    const bool Own = IsVariable || StartsOffDefault || !IsSameText(Text, FDesc->DefaultValue);
    if (!Own && FSlots.empty())
        return false;
    const TksXmlTextWriter::TMark Mark = Writer.Mark();
    Writer.StartElement(Name);
    if (IsVariable)
        Writer.Attribute("IsVariable", "1");
    XmlText(Text);
    // What the file could not give back as it is is not written at all.
    if (const QString Refusal = ValueRefusal(FDesc->PropType, Text); !Refusal.isEmpty()) {
        int ItemID;
        QString Path;
        ValuePlace(ItemID, Path);
        throw EXmlUnwritableValue(ItemID, Path.isEmpty() ? Name : Path, XmlUnwritableCharacter(Text), Refusal);
    }
    Writer.Value(Text);
    if (!SaveSlotsToXml(Writer) && !Own) {
        Writer.Rewind(Mark);
        return false;
    }
    Writer.EndElement();
    return true;
}

qsizetype ValueLengthLimit(ksPropType Type)
{
    const bool Short = Type == ptInteger || Type == ptBoolean || Type == ptColor;
    return Short ? KS_SHORT_VALUE_LENGTH : std::numeric_limits<qsizetype>::max();
}

QString ValueRefusal(ksPropType Type, QStringView Text)
{
    // The length first: it costs nothing, and a value past it is not looked through.
    if (const qsizetype Limit = ValueLengthLimit(Type); Text.size() > Limit) {
        const char* Kind = Type == ptInteger ? "a number" : Type == ptBoolean ? "a Boolean" : "a colour";
        return QStringLiteral("is %1 characters long, and %2 holds at most %3 characters")
            .arg(Text.size())
            .arg(QLatin1String(Kind))
            .arg(Limit);
    }
    if (const QString Character = XmlUnwritableCharacter(Text); !Character.isEmpty())
        return QStringLiteral("holds %1, which a project file cannot hold").arg(Character);
    return QString();
}

EXmlUnwritableValue::EXmlUnwritableValue(int ItemID, QString Path, QString Character, QString Reason)
    : std::invalid_argument("A value is one no project file can hold"), ItemID(ItemID), Path(std::move(Path)),
      Character(std::move(Character)), Reason(std::move(Reason))
{
}

void TksBaseProperty::ValuePlace(int& ItemID, QString& Path) const
{
    QStringList Names;
    const TksBaseProperty* P = this;
    for (; P->Owner && !P->PropItem(); P = P->Owner)
        Names.prepend(P->OwnerSlotName());
    const TksPropItem* Set = P->PropItem();
    ItemID = Set ? Set->ItemID : -1;
    Path = Names.join(u'.');
}

void TksBaseProperty::BoundLoadedText(QString& Text, bool Damaged) const
{
    const qsizetype Limit = ValueLengthLimit(FDesc->PropType);
    if (Text.size() <= Limit && !Damaged)
        return;
    TksLoadChange Change;
    Change.Length = Text.size();
    // A surrogate pair stays whole.
    Change.Kept = Text.size() <= Limit ? Text.size() : Text.at(Limit - 1).isHighSurrogate() ? Limit - 1 : Limit;
    Change.Damaged = Damaged;
    ValuePlace(Change.ItemID, Change.Path);
    Text.truncate(Change.Kept);
    LoadChanges.push_back(std::move(Change));
}

void TksBaseProperty::LoadFromXmlNode(pugi::xml_node Node, const QString& IsVariableText)
{
    // The element's text only when text is all it holds (a block's summary beside its
    // child elements is ignored). Each look at the document is a call into pugixml,
    // so a child is asked its type alone: node_null past the last one.
    const auto IsText = [](pugi::xml_node_type Type) {
        return Type == pugi::node_pcdata || Type == pugi::node_cdata;
    };
    // Node is an element (a text or a comment has no children, so it holds no text).
    const pugi::xml_node First = Node.first_child();
    bool OnlyText = IsText(First.type());
    bool Several = false;
    // One child is its element's last as well (a single call).
    if (OnlyText && Node.last_child() != First) {
        for (pugi::xml_node Child = First.next_sibling();; Child = Child.next_sibling()) {
            const pugi::xml_node_type Type = Child.type();
            if (Type == pugi::node_null)
                break;
            Several = true;
            if (!IsText(Type)) {
                OnlyText = false;
                break;
            }
        }
    }
    if (!OnlyText || !Several) {
        // One text, the usual case, or none. A text the object holds already changes
        // nothing, so it is neither converted nor set (a block, whose text is empty,
        // skips making its summary twice).
        const char* Text = OnlyText ? First.value() : "";
        if (!SameAsciiText(Value, Text)) {
            bool Damaged = false;
            QString Read = OnlyText ? XmlReadText(Text, Damaged) : QString();
            BoundLoadedText(Read, Damaged);
            SetValue(Read);
        }
    } else {
        // A text in many parts is gathered in room for all of them (no more characters
        // than bytes), not in a string that doubles as it grows.
        std::size_t Bytes = 0;
        for (pugi::xml_node Child = First; Child; Child = Child.next_sibling())
            Bytes += std::strlen(Child.value());
        QString Text;
        Text.reserve(qsizetype(Bytes));
        bool Damaged = false;
        for (pugi::xml_node Child = First; Child; Child = Child.next_sibling())
            Text += XmlReadText(Child.value(), Damaged);
        BoundLoadedText(Text, Damaged);
        SetValue(Text);
    }
    // Most elements carry no mark, and an empty text is false without a look.
    IsVariable = !IsVariableText.isEmpty() && TextToBool(IsVariableText);
}

// The stop list of a load: its words as views of the caller's list, which outlives
// the load, and the upper-case first letters of the ASCII ones, so that most element
// names are passed over by their first letter.
struct TksBaseProperty::StopWords {
    struct Word {
        QStringView Text;
        bool Ascii;
    };
    QVarLengthArray<Word, 8> Words;
    std::bitset<128> Firsts;
    bool AllAscii = true;

    explicit StopWords(QStringView List)
    {
        for (qsizetype From = 0, I = 0; I <= List.size(); ++I) {
            if (I < List.size() && List[I] != u';')
                continue;
            const QStringView Text = List.sliced(From, I - From);
            From = I + 1;
            if (Text.isEmpty())
                continue;
            const bool Ascii = IsAscii(Text);
            Words.append(Word{Text, Ascii});
            if (Ascii)
                Firsts.set(std::size_t(AsciiUpperOf(Text[0].unicode())));
            AllAscii = AllAscii && Ascii;
        }
    }

    // True when the element name Name is one of the words ignoring case. An ASCII
    // name against an ASCII word needs no conversion; any other pair is compared as
    // IsSameText compares them. Full upper-casing keeps an ASCII first letter as it
    // is, so an ASCII name and ASCII words can only match when their first letters do.
    bool Match(const char* Name) const
    {
        const auto First = static_cast<unsigned char>(Name[0]);
        if (AllAscii && First < 0x80 && !Firsts[std::size_t(AsciiUpperOf(First))])
            return false;
        const qsizetype Length = AsciiLength(Name);
        for (const Word& W : Words)
            if (Length >= 0 && W.Ascii ? SameAsciiWord(W.Text, Name, Length)
                                       : IsSameText(W.Text.toString(), Utf8(Name)))
                return true;
        return false;
    }
};

void TksBaseProperty::LoadSubPropertiesFromXml(pugi::xml_node FirstNode, const QString& StopList)
{
    // A project's load comes here once for every item: reading the list takes no
    // memory of its own.
    LoadSubPropertiesFromXml(FirstNode, StopWords(StopList));
}

void TksBaseProperty::LoadSubPropertiesFromXml(pugi::xml_node FirstNode, const StopWords& Stops)
{
    const TksPropertyClass& Slots = Class();
    int Next = 0;
    for (pugi::xml_node Node = FirstNode;; Node = Node.next_sibling()) {
        const pugi::xml_node_type Type = Node.type(); // node_null past the last sibling
        if (Type == pugi::node_null)
            break;
        if (Type != pugi::node_element)
            continue;
        const char* Name = Node.name();
        if (Stops.Match(Name))
            return;
        // Elements come in slot order, named as the slots are: the slot after the one
        // found last is tried as it is written, then searched for ignoring case.
        const int Index = Next < Slots.SlotCount() && SameAsciiText(Slots.SlotAt(Next).Name, Name)
                              ? Next
                              : Slots.IndexOfText(Name, Next);
        if (Index < 0 || Index >= SubPropertyCount())
            continue;
        // A block kept once that the element leaves as it was is kept once again.
        const bool WasKept = !FSlots.Made(std::size_t(Index));
        const std::uint32_t Form = WasKept ? FSlots.SharedForm(std::size_t(Index)) : 0;
        const int FirstID = WasKept ? FSlots.SharedFirstID(std::size_t(Index)) : 0;
        TksBaseProperty* S = SubProperty(Index);
        Next = Index + 1;
        const pugi::xml_attribute Mark = Node.attribute("IsVariable");
        S->LoadFromXmlNode(Node, Mark ? Utf8(Mark.value()) : QString());
        if (S->SubPropertyCount() > 0) // an object without slots takes nothing below
            S->LoadSubPropertiesFromXml(Node.first_child(), Stops);
        if (WasKept && S->SameBlock(*BlockForms()[Form].Block, FirstID - BlockForms()[Form].Block->ID))
            FSlots.Share(std::size_t(Index), Form, FirstID);
    }
}

// --- property exchange ---------------------------------------------------------

void ExportPropertyTreeLevel(Iks_Properties* Collection, TksBaseProperty* Prop)
{
    if (!Collection || !Prop)
        return;
    OleCheck(Collection->Clear());
    for (int I = 0; I < Prop->SubPropertyCount(); ++I) {
        TksBaseProperty* S = Prop->SubProperty(I);
        if (!S)
            continue;
        ComPtr<IDispatch> Entry;
        OleCheck(Collection->Add(Entry.put()));
        ComPtr<Iks_Property> Item = Entry.as<Iks_Property>();
        if (!Item)
            throw EOleException(QStringLiteral("The property collection gave no property"), E_NOINTERFACE);
        OleCheck(Item->put_ID(S->ID));
        OleCheck(Item->put_RealName(Prop->SlotName(I)));
        OleCheck(Item->put_VisibleName(S->GetCaption()));
        OleCheck(Item->put_PropValue(S->GetValue()));
        OleCheck(Item->put_DefaultValue(S->Desc().DefaultValue));
        OleCheck(Item->put_VisibleValue(S->GetStoredValue()));
        OleCheck(Item->put_Description(S->Desc().Description));
        OleCheck(Item->put_IsVisible(S->Desc().IsVisible ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(Item->put_IsVariable(S->IsVariable ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(Item->put_PropType(S->Desc().PropType));
        OleCheck(Item->put_AddProps(S->Desc().AddProps));
        OleCheck(Item->put_ForceDisableVariable(S->Desc().ForceDisableVariable ? VARIANT_TRUE : VARIANT_FALSE));
        OleCheck(Item->put_Group(S->Desc().Group));
        if (S->HasSubProperties()) {
            ComPtr<Iks_Properties> Nested = Coks_Properties::Create();
            OleCheck(Item->put_Properties(Nested.get()));
            ExportPropertyTreeLevel(Nested.get(), S);
        }
    }
}

void ExportPropertyTree(Iks_Properties* Collection, TksBaseProperty* Root)
{
    try {
        ExportPropertyTreeLevel(Collection, Root);
    } catch (const std::exception& E) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(E.what()), KsMsgButtons::OK);
    }
}

namespace {

// Walks Collection as an import does: each entry's value into the sub-property of Prop
// its RealName names, a nested collection (with entries) into that sub-property. With
// Apply off nothing is set: the first value its property may not hold (ValueRefusal)
// is thrown, so that an import that would bring one changes nothing.
void ImportEntries(Iks_Properties* Collection, TksBaseProperty* Prop, bool Apply)
{
    if (!Collection || !Prop)
        return;
    for (const ComPtr<Iks_Property>& Item : KsEntries<Iks_Property>(Collection)) {
        QString Name;
        OleCheck(Item->get_RealName(&Name));
        TksBaseProperty* S = Prop->FindByName(Name);
        if (S) {
            QString Value;
            OleCheck(Item->get_PropValue(&Value));
            if (!Apply) {
                if (const QString Refusal = ValueRefusal(S->Desc().PropType, Value); !Refusal.isEmpty()) {
                    int ItemID;
                    QString Path;
                    S->ValuePlace(ItemID, Path);
                    throw EXmlUnwritableValue(ItemID, Path, XmlUnwritableCharacter(Value), Refusal);
                }
            } else {
                VARIANT_BOOL IsVariable = VARIANT_FALSE;
                OleVariant AddProps;
                OleCheck(Item->get_IsVariable(&IsVariable));
                OleCheck(Item->get_AddProps(&AddProps));
                S->SetValue(Value);
                S->IsVariable = IsVariable != VARIANT_FALSE;
                SetDescField(*S, &TksPropertyDesc::AddProps, AddProps);
            }
        }
        ComPtr<Iks_Properties> Nested;
        OleCheck(Item->get_Properties(Nested.put()));
        if (Nested && S) {
            std::int32_t NestedCount = 0;
            OleCheck(Nested->get_Count(&NestedCount));
            if (NestedCount > 0)
                ImportEntries(Nested.get(), S, Apply);
        }
    }
}

} // namespace

void ImportPropertyTreeLevel(Iks_Properties* Collection, TksBaseProperty* Prop)
{
    ImportEntries(Collection, Prop, false);
    ImportEntries(Collection, Prop, true);
}

void ImportPropertyTree(Iks_Properties* Collection, TksBaseProperty* Root)
{
    ImportPropertyTreeLevel(Collection, Root);
}
