// The published properties of the drawing objects, so that layouts can set a control's Font.
#include "platform/gui/Graphics.h"
#include "platform/gui/TypInfo.h"

namespace {
const bool registered = [] {
    RegisterEnum<TFontStyle>({{"fsBold", fsBold},
                              {"fsItalic", fsItalic},
                              {"fsUnderline", fsUnderline},
                              {"fsStrikeOut", fsStrikeOut}});
    RegisterClassInfo<TFont, TPersistent>("TFont")
        .Prop("Name", &TFont::Name, &TFont::SetName)
        .Prop("Height", &TFont::Height, &TFont::SetHeight)
        .Prop("Size", &TFont::Size, &TFont::SetSize)
        .ColorProp("Color", &TFont::Color, &TFont::SetColor)
        .Prop("Style", &TFont::Style, &TFont::SetStyle);
    return true;
}();
} // namespace
