// The hub's drawing helpers: its buttons, the modal panel, path fields and
// text layout. Everything draws on the current window's draw list, in units.

#include "launcher/ui/hub_impl.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <imgui_internal.h>

namespace zibbet::launcher {

using namespace hub_colour;

// alphaScale multiplies the colour's own alpha, and GetColorU32 then applies the style's global
// alpha as well. The IM_COL32 values used directly in this file do not get that second step.
ImU32 uiColour(const ImVec4& c, float alphaScale) {
    return ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, c.w * alphaScale));
}

ImU32 uiColour(float r, float g, float b, float a) { return ImGui::GetColorU32(ImVec4(r, g, b, a)); }

// The width limit of FLT_MAX means that the text is never cut. It breaks into lines only when
// wrapWidth is above zero.
ImVec2 textSize(ImFont* font, float size, const std::string& text, float wrapWidth) {
    return font->CalcTextSizeA(size, FLT_MAX, wrapWidth, text.c_str(), text.c_str() + text.size());
}

// The invisible button goes first: it takes the input, moves the layout on and gives the rectangle
// that the drawing then fills. A disabled button still takes up its place, so the layout around it
// does not shift.
bool bigButton(ImFont* font, const char* label, ImVec2 size, bool primary, float fontSize, bool enabled) {
    ImVec2 p0 = ImGui::GetCursorScreenPos();
    bool pressed = ImGui::InvisibleButton(label, size);
    bool hovered = enabled && ImGui::IsItemHovered();
    bool held = enabled && ImGui::IsItemActive();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImVec2 p1(p0.x + size.x, p0.y + size.y);
    // Buttons under 52 units high get fully round ends: a height of 44 gives a radius of 22.
    // Taller ones stay at 26.
    float r = std::min(26.0f, size.y / 2);
    ImDrawList* dl = ImGui::GetWindowDrawList();

    // The draw list paints in call order, so the shadow must come before the body.
    dl->AddRectFilled(ImVec2(p0.x + 3, p0.y + 5), ImVec2(p1.x + 3, p1.y + 5), uiColour(0, 0, 0, 70 / 255.0f), r);
    ImU32 body, border, text;
    float sheen;
    if (!enabled) {
        body = uiColour(0.3f, 0.29f, 0.42f, 0.6f);
        sheen = 12;
        border = uiColour(1.0f, 0.86f, 0.55f, 0.4f);
        text = uiColour(0.094f, 0.141f, 0.114f, 0.5f);
    } else if (primary) {
        // held is tested before hovered because a button being pressed is normally hovered too.
        ImVec4 c = held ? kDeepAmber : hovered ? ImVec4(1.0f, 0.74f, 0.3f, 1) : kAmber;
        body = uiColour(c, 0.97f);
        sheen = 60;
        border = uiColour(1.0f, 0.86f, 0.55f, 1);
        text = uiColour(0.094f, 0.141f, 0.114f, 1);
    } else {
        ImVec4 c = held ? kDarkViolet : hovered ? kLightViolet : kViolet;
        body = uiColour(c, 0.97f);
        sheen = 36;
        border = uiColour(hovered ? kAmber : kDeepAmber);
        text = uiColour(kCream);
    }
    dl->AddRectFilled(p0, p1, body, r);
    // A highlight on the upper part only. At a height of 44 it is inset by 13.2 at each side and
    // runs from 3 to about 18.5 units below the top.
    dl->AddRectFilled(ImVec2(p0.x + 0.6f * r, p0.y + 3), ImVec2(p1.x - 0.6f * r, p0.y + 0.42f * size.y),
                      uiColour(1, 1, 1, sheen / 255.0f), 0.6f * r);
    dl->AddRect(p0, p1, border, r, 0, 2.0f);
    // The label is what comes before a "##" suffix of the identifier.
    const char* end = label;
    while (*end && !(end[0] == '#' && end[1] == '#')) ++end;
    std::string shown(label, end);
    ImVec2 ts = textSize(font, fontSize, shown);
    dl->AddText(font, fontSize, ImVec2(p0.x + (size.x - ts.x) / 2, p0.y + (size.y - ts.y) / 2), text, shown.c_str());
    return enabled && pressed;
}

// Leaves the "##modal" window open, so the caller adds its content and then calls ImGui::End. The
// result is the screen position where content starts, 34 units right of and 28 below the panel's
// corner.
ImVec2 beginModalPanel(ImVec2 display, ImVec2 panel) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("##modal", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(0, 0), display, IM_COL32(8, 6, 24, 170));
    ImVec2 p0((display.x - panel.x) / 2, (display.y - panel.y) / 2);
    ImVec2 p1(p0.x + panel.x, p0.y + panel.y);
    dl->AddRectFilled(ImVec2(p0.x + 8, p0.y + 12), ImVec2(p1.x + 8, p1.y + 12), IM_COL32(0, 0, 0, 110), 22);
    // The gradient recolours the vertices added from here on, so nothing but the white panel may
    // be drawn before the shading call. Their alpha is kept, which leaves the smoothed edges
    // intact.
    int first = dl->VtxBuffer.Size;
    dl->AddRectFilled(p0, p1, IM_COL32_WHITE, 22);
    ImGui::ShadeVertsLinearColorGradientKeepAlpha(dl, first, dl->VtxBuffer.Size, p0, ImVec2(p0.x, p1.y),
                                                  IM_COL32(48, 43, 118, 255), IM_COL32(28, 25, 72, 255));
    dl->AddRect(p0, p1, uiColour(kAmber), 22, 0, 3.0f);
    dl->AddRectFilled(ImVec2(p0.x + 24, p0.y + 8), ImVec2(p1.x - 24, p0.y + 22), IM_COL32(255, 255, 255, 20), 8);
    return ImVec2(p0.x + 34, p0.y + 28);
}

// Drops characters from the front until "..." and the rest fit, so the end of a path stays
// readable. If not even the last character fits, the dots are returned alone, whatever their
// width.
std::string elideLeft(ImFont* font, float size, const std::string& text, float maxWidth) {
    if (textSize(font, size, text).x <= maxWidth) return text;
    for (size_t n = 1; n < text.size(); ++n) {
        // Never start inside a character of more than one byte.
        if ((static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) continue;
        std::string shorter = "..." + text.substr(n);
        if (textSize(font, size, shorter).x <= maxWidth) return shorter;
    }
    return "...";
}

// Shows the value but never changes it: the caller acts on a true result.
bool browseField(ImFont* font, ImVec2 pos, float width, const char* label, const std::string& value,
                 const char* placeholder, const char* id) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(font, 21, pos, uiColour(kCream), label);
    // The 132 units are the button's 120 and a gap of 12. With a width of 600 the box is 468 wide
    // and the button runs from 480 to 600.
    ImVec2 b0(pos.x, pos.y + 30), b1(pos.x + width - 132, pos.y + 74);
    dl->AddRectFilled(b0, b1, uiColour(16 / 255.0f, 14 / 255.0f, 44 / 255.0f, 235 / 255.0f), 14);
    dl->AddRect(b0, b1, uiColour(kDeepAmber, 0.8f), 14, 0, 2.0f);
    ImVec2 tp(b0.x + 14, b0.y + 11);
    if (value.empty())
        dl->AddText(font, 19, tp, uiColour(kCream, 0.45f), placeholder);
    else
        dl->AddText(font, 19, tp, uiColour(kCream), elideLeft(font, 19, value, b1.x - b0.x - 28).c_str());
    // bigButton uses its label as the identifier, and each field's label is "Browse", so fields in
    // one window need different ids.
    ImGui::PushID(id);
    ImGui::SetCursorScreenPos(ImVec2(b1.x + 12, pos.y + 30));
    bool pressed = bigButton(font, "Browse", ImVec2(120, 44), false, 21);
    ImGui::PopID();
    return pressed;
}

// Returns the y just below the last line, or top for empty text. Runs of spaces and newlines after
// a line are skipped, so blank lines take no height.
float centredWrappedText(ImDrawList* dl, ImFont* font, float size, const std::string& text, float centreX, float top,
                         float wrapWidth, ImU32 colour) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    float y = top;
    // The word wrap call wants a factor of the font's built size: text of 21 in a font built at 42
    // gives 0.5.
    const float scale = size / font->FontSize;
    while (p < end) {
        const char* lineEnd = font->CalcWordWrapPositionA(scale, p, end, wrapWidth);
        if (lineEnd == p) ++lineEnd; // a word wider than the line still moves on
        // The wrap position can lie beyond a newline, so the line is cut at the first one.
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(lineEnd - p)));
        if (nl) lineEnd = nl;
        ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, -1.0f, p, lineEnd);
        dl->AddText(font, size, ImVec2(centreX - ts.x / 2, y), colour, p, lineEnd);
        y += size;
        p = lineEnd;
        while (p < end && (*p == ' ' || *p == '\n')) ++p;
    }
    return y;
}

// The padding enlarges only the clickable area; the text stays at textPos.
bool linkLabel(ImFont* font, float size, const char* id, const std::string& label, ImVec2 textPos, ImVec2 padding,
               float idleAlpha, bool alwaysUnderlined) {
    ImVec2 ts = textSize(font, size, label);
    ImGui::SetCursorScreenPos(ImVec2(textPos.x - padding.x, textPos.y - padding.y));
    bool pressed = ImGui::InvisibleButton(id, ImVec2(ts.x + 2 * padding.x, ts.y + 2 * padding.y));
    bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImU32 colour = hovered ? uiColour(kAmber) : uiColour(kCream, idleAlpha);
    dl->AddText(font, size, textPos, colour, label.c_str());
    if (hovered || alwaysUnderlined)
        dl->AddLine(ImVec2(textPos.x, textPos.y + ts.y), ImVec2(textPos.x + ts.x, textPos.y + ts.y), colour, 1.0f);
    return pressed;
}

} // namespace zibbet::launcher
