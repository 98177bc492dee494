#pragma once
// Window handles of the contract: 64-bit numbers that name a QWidget of this
// process. The table lives in libksplatform.so, so a handle made by one library
// is understood by every other. Handles are numbers of their own (never widget
// addresses): a handle of a destroyed widget answers null and is never reused.
#include "ksplatformexport.h"

#include <QtGlobal>

class QWidget;

using KsWindowHandle = quintptr;
// "No window": all bits set.
inline constexpr KsWindowHandle KS_NO_WINDOW = ~KsWindowHandle(0);

// The handle of `widget`, made on first use; KS_NO_WINDOW for null.
KS_PLATFORM_EXPORT KsWindowHandle KsWindowHandleOf(QWidget* widget);
// The widget of a handle; null for KS_NO_WINDOW, 0, unknown handles and
// widgets that were destroyed.
KS_PLATFORM_EXPORT QWidget* KsWidgetOfHandle(KsWindowHandle handle);
