/*
 * Checks that widgets and window handles map both ways: a null widget gets KS_NO_WINDOW, each
 * widget keeps one handle, and unknown or destroyed handles answer null without being reused.
 */
#include "kswindowhandle.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

TEST(WindowHandle, NamesLiveWidgetsOnly)
{
    EXPECT_EQ(KsWindowHandleOf(nullptr), KS_NO_WINDOW);
    EXPECT_EQ(KS_NO_WINDOW, quintptr(0xFFFFFFFFFFFFFFFFull));
    EXPECT_EQ(KsWidgetOfHandle(KS_NO_WINDOW), nullptr);
    // Zero is checked apart from KS_NO_WINDOW, so neither value resolves to a widget.
    EXPECT_EQ(KsWidgetOfHandle(0), nullptr);

    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    const KsWindowHandle ha = KsWindowHandleOf(a.get());
    const KsWindowHandle hb = KsWindowHandleOf(b.get());
    EXPECT_NE(ha, hb);
    EXPECT_EQ(KsWindowHandleOf(a.get()), ha) << "one handle per widget";
    EXPECT_EQ(KsWidgetOfHandle(ha), a.get());
    EXPECT_EQ(KsWidgetOfHandle(hb), b.get());
    // A handle offset from a real one stands for one never issued.
    EXPECT_EQ(KsWidgetOfHandle(hb + 1000), nullptr);

    // A destroyed widget's handle answers null and is not given to the next widget.
    a.reset();
    EXPECT_EQ(KsWidgetOfHandle(ha), nullptr);
    auto c = std::make_unique<QWidget>();
    // c is created after a is gone, so a recycled handle would show up here.
    EXPECT_NE(KsWindowHandleOf(c.get()), ha);
    EXPECT_EQ(KsWidgetOfHandle(hb), b.get());
}
