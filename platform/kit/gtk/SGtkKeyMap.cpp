/*
 * Translates GDK key values and modifier state into the kit's virtual-key codes and modifier bits.
 * A key value is first tested against contiguous ranges (letters, digits, keypad digits, function
 * keys), whose codes are computed by offset. Only after that does it go through the table of
 * single keys, so a range member never needs a table row, and anything left over yields 0. Both
 * functions are pure and keep no state.
 */
#include "platform/kit/gtk/SGtkKeyMap.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include "platform/kit/SKitDefs.h"

namespace SOUI {
namespace {

// One table entry: a GDK key value and the code it yields. Several key values may share one code,
// as the keypad and main-block twins do, or the two characters printed on one key.
struct KeyRow {
    guint keyval;
    UINT vk;
};

// Keys whose code is not derived from a range below.
constexpr KeyRow kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Pause, 0x13},
    {GDK_KEY_Caps_Lock, 0x14},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_KP_Space, VK_SPACE},
    {GDK_KEY_Page_Up, 0x21},
    {GDK_KEY_KP_Page_Up, 0x21},
    {GDK_KEY_Page_Down, 0x22},
    {GDK_KEY_KP_Page_Down, 0x22},
    {GDK_KEY_End, 0x23},
    {GDK_KEY_KP_End, 0x23},
    {GDK_KEY_Home, 0x24},
    {GDK_KEY_KP_Home, 0x24},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_Insert, 0x2D},
    {GDK_KEY_KP_Insert, 0x2D},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_Menu, 0x5D},
    {GDK_KEY_KP_Multiply, 0x6A},
    {GDK_KEY_KP_Add, 0x6B},
    {GDK_KEY_KP_Subtract, 0x6D},
    {GDK_KEY_KP_Decimal, 0x6E},
    {GDK_KEY_KP_Divide, 0x6F},
    {GDK_KEY_semicolon, 0xBA},
    {GDK_KEY_colon, 0xBA},
    {GDK_KEY_equal, 0xBB},
    {GDK_KEY_plus, 0xBB},
    {GDK_KEY_comma, 0xBC},
    {GDK_KEY_less, 0xBC},
    {GDK_KEY_minus, 0xBD},
    {GDK_KEY_underscore, 0xBD},
    {GDK_KEY_period, 0xBE},
    {GDK_KEY_greater, 0xBE},
    {GDK_KEY_slash, 0xBF},
    {GDK_KEY_question, 0xBF},
    {GDK_KEY_grave, 0xC0},
    {GDK_KEY_asciitilde, 0xC0},
    {GDK_KEY_bracketleft, 0xDB},
    {GDK_KEY_braceleft, 0xDB},
    {GDK_KEY_backslash, 0xDC},
    {GDK_KEY_bar, 0xDC},
    {GDK_KEY_bracketright, 0xDD},
    {GDK_KEY_braceright, 0xDD},
    {GDK_KEY_apostrophe, 0xDE},
    {GDK_KEY_quotedbl, 0xDE},
};

}  // namespace

// Lower- and upper-case letters give the same upper-case code: GDK_KEY_c and GDK_KEY_C both give
// 'A' + 2, which is 'C'. Function keys count up from VK_F1, so GDK_KEY_F3 gives VK_F1 + 2.
UINT VirtualKeyFromKeyval(unsigned int keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + (keyval - GDK_KEY_0);
    // Keypad digits count up from 0x60: GDK_KEY_KP_7 gives 0x67.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return 0x60 + (keyval - GDK_KEY_KP_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return VK_F1 + (keyval - GDK_KEY_F1);
    // Linear scan in which the first matching row wins; a key value that is in no range and no row
    // returns 0.
    for (const KeyRow& row : kKeys)
        if (row.keyval == keyval)
            return row.vk;
    return 0;
}

// Only the Control, Shift and Mod1 bits are read. Mod1 becomes kModAlt, and any other bit, such as
// the lock bit, adds nothing.
UINT KitModifiersFromState(unsigned int state) {
    UINT mods = 0;
    if (state & GDK_CONTROL_MASK)
        mods |= kModCtrl;
    if (state & GDK_SHIFT_MASK)
        mods |= kModShift;
    if (state & GDK_MOD1_MASK)
        mods |= kModAlt;
    return mods;
}

}  // namespace SOUI
