/*
 * Stores pixmaps in a vector and hands them out by position, emitting changed() after each
 * addition or clear.
 */
#include "ksimagelist.h"

TksImageList::TksImageList(QObject* owner, QSize size) : QObject(owner), m_size(size) {}

int TksImageList::Add(const QPixmap& image)
{
    QPixmap p = image;
    // A null image is kept as is and still takes an index; scaling keeps the aspect ratio, so 32 x
    // 16 becomes 16 x 8.
    if (!p.isNull() && p.size() != m_size)
        p = p.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_images.push_back(p);
    emit changed();
    return Count() - 1;
}

int TksImageList::AddStrip(const QImage& strip, QRgb maskColor)
{
    const int first = Count();
    // A zero width would divide by zero below, so nothing is added.
    if (strip.isNull() || m_size.width() <= 0) return first;
    QImage img = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (maskColor & 0x00FFFFFF)) line[x] = 0;
    }
    // Integer division drops a partial tile: a 40-pixel strip with 16-pixel images gives 2 images.
    const int n = img.width() / m_size.width();
    for (int i = 0; i < n; ++i)
        m_images.push_back(QPixmap::fromImage(img.copy(i * m_size.width(), 0, m_size.width(), m_size.height())));
    if (n > 0) emit changed();
    return first;
}

QPixmap TksImageList::Image(int index) const
{
    if (index < 0 || index >= Count()) return {};
    return m_images[static_cast<size_t>(index)];
}

void TksImageList::Clear()
{
    m_images.clear();
    emit changed();
}

