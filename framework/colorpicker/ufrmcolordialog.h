#pragma once
// The colour picker window: a colour field, a channel bar, a swatch, red /
// green / blue number boxes and a web colour box.

#include <QDialog>
#include <QImage>

#include "kscolorutils.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;
class TksColorPicture;
class TksColorSwatch;

class TksColorDialogForm : public QDialog
{
    Q_OBJECT

public:
    enum class TksColorChannel { Red, Green, Blue };
    enum class TksDragMode { None, Field, Bar };

    // Geometry of the picture at the top of the window.
    static constexpr int PictureWidth = 304;
    static constexpr int PictureHeight = 265;
    static constexpr int X0 = 9;   // left of the colour field
    static constexpr int Y0 = 4;   // top of the field and of the bar
    static constexpr int X1 = 275; // left of the channel bar
    static constexpr int BarWidth = 20;

    explicit TksColorDialogForm(QWidget* Parent = nullptr);
    ~TksColorDialogForm() override;

    const TksColor& DialogColor() const { return FDialogColor; }
    void SetDialogColor(const TksColor& Value);

    TksColorChannel Channel() const { return FChannel; }
    void SetChannel(TksColorChannel Value);
    bool IsDragging() const { return FDragMode != TksDragMode::None; }

    // The picture the field, bar and markers are drawn into (for painting).
    const QImage& Picture() const { return FPicture; }
    // Marker positions of the current colour, in picture coordinates.
    QPoint FieldMarker() const;
    int BarMarkerY() const;

private:
    friend class TksColorPicture;

    void MousePressed(const QPoint& Pos);
    void MouseMoved(const QPoint& Pos);
    void MouseReleased(const QPoint& Pos);
    void ApplyMouse(const QPoint& Pos);

    void SetupPicture();
    void Refresh();
    void Redraw();
    void UpdateBoxes();
    void NumberBoxChanged();
    void WebBoxEdited(const QString& Text);
    void WebBoxFinished();

    TksColor FDialogColor;
    TksColorChannel FChannel = TksColorChannel::Red;
    TksDragMode FDragMode = TksDragMode::None;
    bool FBoxesDetached = false;
    QImage FPicture;

    TksColorPicture* FPictureView = nullptr;
    TksColorSwatch* FSwatch = nullptr;
    QRadioButton* FRadio[3] = {};
    QSpinBox* FNumber[3] = {};
    QLineEdit* FWebBox = nullptr;
};
