#pragma once
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <vector>

// A list of equally sized images (16 x 16 here), the counterpart of a platform
// image list: panels add strips to it and refer to images by index; the
// image loader of the host fills it from image bodies.
class TksImageList : public QObject {
    Q_OBJECT
public:
    explicit TksImageList(QObject* owner = nullptr, QSize size = QSize(16, 16));
    QSize ImageSize() const { return m_size; }
    int Count() const { return static_cast<int>(m_images.size()); }
    // Appends one image, scaled to the list's size when it differs; answers its index.
    int Add(const QPixmap& image);
    // Appends a strip: an image N times as wide as the list's images gives N images.
    // Pixels of MaskColor become transparent. Answers the index of the first one.
    int AddStrip(const QImage& strip, QRgb maskColor = 0xFFFF00FF);
    QPixmap Image(int index) const;
    void Clear();
    void SetImageSize(QSize size) { m_size = size; }

signals:
    void changed();

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};
