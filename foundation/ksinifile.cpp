/*
 * Parses INI text into sections kept in file order, each holding its values in file order, plus
 * hash indexes from the trimmed, upper-cased name to the list position. Lookups normalise the
 * asked name the same way and go through these indexes, while ReadSections and ReadSection walk
 * the lists to keep both order and case as written.
 */
#include "ksinifile.h"

#include <QFile>

namespace {
QString NameKey(const QString& Name)
{
    // Trimming and upper-casing make " key " and "KEY" the same name.
    return Name.trimmed().toUpper();
}
} // namespace

bool TksIniFile::LoadFromFile(const QString& FileName)
{
    Clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetText(QString::fromUtf8(file.readAll()));
    // Set after SetText, because SetText clears the file name.
    FFileName = FileName;
    return true;
}

void TksIniFile::Clear()
{
    FFileName.clear();
    FSections.clear();
    FIndex.clear();
}

void TksIniFile::SetText(const QString& Text)
{
    Clear();
    QString text = Text;
    // A byte-order mark left in front would stop the first line from starting with "[".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    TSection* current = nullptr;
    // Splitting on LF and trimming each line also drops the CR of CR LF endings.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // A line such as "[Main]" opens a section, named by the trimmed text between the brackets.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            const QString key = NameKey(name);
            // A section written twice continues the first one.
            auto found = FIndex.constFind(key);
            if (found == FIndex.constEnd()) {
                FIndex.insert(key, FSections.size());
                FSections.append(TSection{name, {}, {}});
                // current is used only until the next header, and values go into the section's own
                // list, so FSections does not move under it.
                current = &FSections.last();
            } else {
                current = &FSections[*found];
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // An eq of 0 is a line such as "=x", which has no key.
        if (!current || eq <= 0)
            continue; // lines outside a section and lines without a key are not values
        const QString name = line.left(eq).trimmed();
        const QString key = NameKey(name);
        if (key.isEmpty() || current->Index.contains(key))
            continue; // the first of two equal keys wins
        current->Index.insert(key, current->Values.size());
        // Values split at the first "=": "a = b=c" gives key "a" and value "b=c".
        current->Values.append({name, line.mid(eq + 1).trimmed()});
    }
}

const TksIniFile::TSection* TksIniFile::FindSection(const QString& Section) const
{
    auto found = FIndex.constFind(NameKey(Section));
    return found == FIndex.constEnd() ? nullptr : &FSections[*found];
}

bool TksIniFile::SectionExists(const QString& Section) const
{
    return FindSection(Section) != nullptr;
}

bool TksIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    const TSection* s = FindSection(Section);
    return s && s->Index.contains(NameKey(Key));
}

QString TksIniFile::ReadString(const QString& Section, const QString& Key,
                               const QString& Default) const
{
    const TSection* s = FindSection(Section);
    if (!s)
        return Default;
    auto found = s->Index.constFind(NameKey(Key));
    return found == s->Index.constEnd() ? Default : s->Values[*found].second;
}

QStringList TksIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection& s : FSections)
        names << s.Name;
    return names;
}

QStringList TksIniFile::ReadSection(const QString& Section) const
{
    QStringList keys;
    if (const TSection* s = FindSection(Section))
        for (const auto& v : s->Values)
            keys << v.first;
    return keys;
}
