// Command, menu, dialog and control ids shared by the resource script and the code.
#pragma once

#define IDI_TOLVA            107
#define IDR_MAINMENU         109
// The Preferences dialog pops up submenu 0 of this menu with itself as owner, so the chosen id
// reaches the dialog's own command handler.
#define IDR_WILDCARDMENUS    132
#define IDD_PREFERENCES      103
#define IDD_FILEEXTRA        130
#define IDD_GOTO             131

#define IDM_PREFERENCES      104
#define IDM_EXIT             105
#define IDM_COPY             1501
#define IDM_PASTE            1502
#define IDM_CUT              1503
#define IDM_NEW              1504
#define IDM_OPEN             1505
#define IDM_SAVEAS           1506
#define IDM_SAVE             1507
#define IDM_AUTOINDENT       1508
#define IDM_WORDWRAP         1509
#define IDM_UNDO             1510
#define IDM_REDO             1511
#define IDM_FONT             1512
#define IDM_UPPERCASE        1513
#define IDM_LOWERCASE        1515
#define IDM_SENTENCECASE     1516
#define IDM_CAPITALIZE       1517
#define IDM_SWITCHCASE       1518
#define IDM_PRINT            1519
#define IDM_PAGESETUP        1520
#define IDM_FIND             1521
#define IDM_REPLACE          1522
#define IDM_FINDNEXT         1523
#define IDM_FINDPREV         1524
#define IDM_BACKCOLOR        1538
#define IDM_FONTCOLOR        1539
#define IDM_POSITION         1541
#define IDM_ALIGNLEFT        1544
#define IDM_ALIGNCENTER      1545
#define IDM_ALIGNRIGHT       1546
#define IDM_ALIGNJUSTIFY     1547
#define IDM_EXPLORER_EMPTY   1548
#define IDM_HELP             1549
#define IDM_GOTO             1550

// Has to equal MACRO_COMMAND_FIRST in macros/macro_text.h. The range below IDM_SHELL_FIRST leaves
// 0x3000 ids.
#define IDM_MACRO_FIRST      0x1000
#define IDM_SHELL_FIRST      0x4000
#define IDM_SHELL_LAST       0x7FFF
// Equal to IDM_WILDCARD_BIT, so the window that gets the command decides which meaning applies.
#define IDM_RECENT_FIRST     0x8000
// Items of the two wildcard menus (menu 132): this bit and the character code of
// the letter they insert.
#define IDM_WILDCARD_BIT     0x8000

// Preferences dialog (103)
#define IDC_PREFICON         99
// Ids in this dialog must stay below 0x8000, because its handler tests IDM_WILDCARD_BIT before it
// looks at single controls.
#define IDC_ASKRELOAD        1001
#define IDC_SAVEONSWITCH     1002
#define IDC_KEYBOARDGROUP    1005
#define IDC_SMARTHOME        1006
#define IDC_ALTINS           1007
#define IDC_SELECTIONBAR     1010
#define IDC_HOTKEY           1012
#define IDC_NEWMACRO         1014
#define IDC_DELETEMACRO      1015
#define IDC_STATUS           1016
#define IDC_WILDCARDS        1017
#define IDC_PATHINCAPTION    1018
// Each entry carries its hot key as item data, so an entry deleted and added again to re-sort it
// needs that value set anew.
#define IDC_MACROLIST        1019
#define IDC_MACROTEXT        1020
#define IDC_TAB4             1029
// Only this button is read on OK; IDC_TAB4 stands for its being unchecked.
#define IDC_TAB8             1030
#define IDC_WIDTH            1031
#define IDC_WIDTHSPIN        1032

// File dialog extension (130)
#define IDC_FOLDER           1009
#define IDC_NEWWINDOW        1021
#define IDC_ENCODING         1022
#define IDC_ENCODINGLABEL    1023
// Shares 1024 with IDC_GOTOLINE, which works because control ids need to be unique only within one
// dialog.
#define IDC_LINEBREAKS       1024
#define IDC_LINEBREAKSLABEL  1025

// Go To dialog (131)
#define IDC_GOTOLINE         1024

// Wildcard menu items: 0x8000 + the character after the escape
#define IDM_WC_CURSOR        0x8063
#define IDM_WC_SELECTION     0x8073
#define IDM_WC_SHORTDATE     0x8064
// Case matters: 0x44 gives "%D", while 0x64 in IDM_WC_SHORTDATE gives "%d".
#define IDM_WC_LONGDATE      0x8044
#define IDM_WC_SHORTTIME     0x8074
#define IDM_WC_LONGTIME      0x8054
#define IDM_WC_FILENAME      0x8066
#define IDM_WC_FILEPATH      0x8046
#define IDM_WC_PICKNAME      0x806E
#define IDM_WC_PICKPATH      0x804E
// The low byte 0x25 is the percent sign itself, so "%%" is inserted.
#define IDM_WC_PERCENT       0x8025
#define IDM_ESC_LINEBREAK    0x8070
// Same value as IDM_WC_SHORTTIME, as both carry "t"; the id alone cannot tell which menu it came
// from.
#define IDM_ESC_TAB          0x8074
#define IDM_ESC_CIRCUMFLEX   0x805E
