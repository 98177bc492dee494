#pragma once
// A small read-only INI document held in memory: sections and keys are matched
// ignoring case (their case as written is kept), values are the text after the
// first "=" with surrounding blanks removed. Used for the language catalogues
// and the installation file.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TksIniFile
{
public:
    TksIniFile() = default;

    // Reads the whole file (UTF-8, an optional byte-order mark). False when the
    // file cannot be read; the document is then empty.
    bool LoadFromFile(const QString& FileName);
    // Replaces the document by the parsed Text; FileName() becomes empty.
    void SetText(const QString& Text);
    void Clear();

    // The file the document was loaded from (empty when none).
    QString FileName() const { return FFileName; }
    bool IsEmpty() const { return FSections.isEmpty(); }

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;
    // The value of Key in Section; Default when either is missing.
    QString ReadString(const QString& Section, const QString& Key,
                       const QString& Default = QString()) const;
    QStringList ReadSections() const;
    // The keys of Section in file order.
    QStringList ReadSection(const QString& Section) const;

private:
    struct TSection
    {
        QString Name;
        QList<std::pair<QString, QString>> Values;
        QHash<QString, qsizetype> Index; // upper-cased key -> position in Values
    };
    const TSection* FindSection(const QString& Section) const;

    QString FFileName;
    QList<TSection> FSections;
    QHash<QString, qsizetype> FIndex; // upper-cased section -> position in FSections
};
