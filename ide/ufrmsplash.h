#pragma once
// The window shown while the studio starts: a picture and a status line that
// tells what is being loaded.
#include <QPointer>
#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    // Shows "  " + Text in the status line and paints it at once.
    void SetStatus(const QString& text);
    QString Status() const;

private:
    QLabel* imgSplash = nullptr;
    QLabel* pnlLoadInfo = nullptr;
};

// The splash while the start-up runs; null when there is none.
extern QPointer<TfrmSplash> frmSplash;
