#pragma once

// Numeric values of the automation interface, under their automation names, so callers pass the same
// numbers a Visio automation client would.
namespace visio {

// Application::setAlertResponse: the answer given to every alert instead of showing it.
inline constexpr int AlertResponseNone = 0; // alerts are shown (the default)
inline constexpr int AlertResponseOk = 1;
inline constexpr int AlertResponseYes = 6;
inline constexpr int AlertResponseNo = 7;

// Selection::copy and Page::paste flag: keep the shapes' coordinates.
inline constexpr int visCopyPasteNoTranslate = 1;

// Window::select flag: add the shape to the selection.
inline constexpr int visSelect = 2;

// Sections, rows and cells for Shape::cellsSRC that the engine knows.
inline constexpr int visSectionObject = 1;
inline constexpr int visRowLock = 15;
inline constexpr int visLockGroup = 13; // (1, 15, 13) group lock
inline constexpr int visRowGroup = 22;
inline constexpr int visGroupSelectMode = 0; // (1, 22, 0) group selection mode
inline constexpr int visRowPage = 10;
inline constexpr int visPageWidth = 0; // (1, 10, 0) the page's width
inline constexpr int visPageHeight = 1; // (1, 10, 1) the page's height
inline constexpr int visRowPrintProperties = 25;
inline constexpr int visPrintPropertiesPageOrientation = 16; // (1, 25, 16)
inline constexpr int visPrintPropertiesPaperKind = 17; // (1, 25, 17)

// Columns for Layer::cellsC.
inline constexpr int visLayerVisible = 4;
inline constexpr int visLayerPrint = 5;
inline constexpr int visLayerLock = 7;

} // namespace visio
