/*
 * Saves and restores a window's placement as text values below HKEY_CURRENT_USER through
 * KsRegistry, in the subkey that SectionKey builds. Save writes either Left and Top or the base64
 * geometry (plus a main window's tool bar and panel state), then every named size. Restore reads
 * the same values back and hands each size to its Apply callback. AddSize must run before Save or
 * Restore for that size to take part. The two free functions each run one temporary object with
 * the default key, PositionAndSize and no named sizes.
 */
#include "kswindowplacement.h"

#include "ksregistry.h"

#include <QMainWindow>

#include <utility>

namespace {

const QString GeometryValue = QStringLiteral("Geometry");
const QString StateValue = QStringLiteral("State");
const QString LeftValue = QStringLiteral("Left");
const QString TopValue = QStringLiteral("Top");

// Base64 holds only ASCII, so Latin-1 turns it into text without loss.
QString Encoded(const QByteArray& Bytes)
{
    return QString::fromLatin1(Bytes.toBase64());
}

// False when the value is missing or is not a whole decimal number once trimmed: " 42 " gives 42,
// "4x" gives false.
bool ReadInteger(const QString& Key, const QString& Name, int& Value)
{
    QString Text;
    if (!KsRegistry::instance().readValue(HKEY_CURRENT_USER, Key, Name, &Text)) return false;
    bool Ok = false;
    Value = Text.trimmed().toInt(&Ok);
    return Ok;
}

// Base64 of data saved by Qt; empty when missing or not base64.
QByteArray ReadEncoded(const QString& Key, const QString& Name)
{
    QString Text;
    if (!KsRegistry::instance().readValue(HKEY_CURRENT_USER, Key, Name, &Text)) return {};
    auto Decoded = QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return Decoded ? *Decoded : QByteArray();
}

} // namespace

TksWindowPlacement::TksWindowPlacement(QWidget* Window, const QString& Section, const QString& Key,
                                       TksPlacementKind Kind)
    : FWindow(Window), FSection(Section), FKey(Key), FKind(Kind)
{
}

void TksWindowPlacement::AddSize(const QString& Name, std::function<int()> Read, std::function<void(int)> Apply)
{
    FSizes.append({Name, std::move(Read), std::move(Apply)});
}

// An empty section uses the key itself; otherwise the section is a subkey, so key K and section
// "IDE" give "K\IDE".
QString TksWindowPlacement::SectionKey() const
{
    return FSection.isEmpty() ? FKey : FKey + u'\\' + FSection;
}

bool TksWindowPlacement::Save() const
{
    // FWindow is a QPointer and turns null once the window is destroyed, so a placement that
    // outlives its window writes nothing and answers false.
    if (!FWindow) return false;
    KsRegistry& Registry = KsRegistry::instance();
    const QString Key = SectionKey();
    KsRegistryUpdate Update(HKEY_CURRENT_USER);
    bool Done = true;
    auto Write = [&](const QString& Name, const QString& Value) {
        // Done comes last so that every later value is still written after one write fails; the
        // answer is false if any of them failed.
        Done = Registry.writeValue(HKEY_CURRENT_USER, Key, Name, Value) && Done;
    };
    if (FKind == PositionOnly) {
        Write(LeftValue, QString::number(FWindow->x()));
        Write(TopValue, QString::number(FWindow->y()));
    } else {
        Write(GeometryValue, Encoded(FWindow->saveGeometry()));
        if (auto* Main = qobject_cast<const QMainWindow*>(FWindow.data())) Write(StateValue, Encoded(Main->saveState()));
    }
    // A size with no Read callback is not written.
    for (const TksNamedSize& Size : FSizes)
        if (Size.Read) Write(Size.Name, QString::number(Size.Read()));
    return Update.commit() && Done;
}

bool TksWindowPlacement::Restore()
{
    if (!FWindow) return false;
    const QString Key = SectionKey();
    bool Done = false;
    if (FKind == PositionOnly) {
        int X = 0, Y = 0;
        // Both coordinates must read as integers; with only Left stored, the window stays where it
        // is.
        Done = ReadInteger(Key, LeftValue, X) && ReadInteger(Key, TopValue, Y);
        if (Done) FWindow->move(X, Y);
    } else {
        const QByteArray Geometry = ReadEncoded(Key, GeometryValue);
        // Only the geometry decides Done here; a missing or damaged value leaves the window's size
        // and position untouched.
        Done = !Geometry.isEmpty() && FWindow->restoreGeometry(Geometry);
        if (auto* Main = qobject_cast<QMainWindow*>(FWindow.data())) {
            const QByteArray State = ReadEncoded(Key, StateValue);
            // A missing State leaves Done as the geometry set it, but a stored State that fails to
            // restore makes the answer false.
            if (!State.isEmpty()) Done = Main->restoreState(State) && Done;
        }
    }
    for (const TksNamedSize& Size : FSizes) {
        int Value = 0;
        // Sizes are applied even when the placement itself was not restored; a stored negative
        // number is passed over.
        if (Size.Apply && ReadInteger(Key, Size.Name, Value) && Value >= 0) Size.Apply(Value);
    }
    return Done;
}

bool SaveWindowPlacement(QWidget* Window, const QString& Section)
{
    // Uses the studio's default key and PositionAndSize, with no named sizes.
    return TksWindowPlacement(Window, Section).Save();
}

bool RestoreWindowPlacement(QWidget* Window, const QString& Section)
{
    return TksWindowPlacement(Window, Section).Restore();
}
