#pragma once
// Dialog resource ids, which key the language tables ("IDD<dialog>_..."), and the control ids
// that the tables hold captions for where no other header defines them.

enum DialogId : int
{
    IDD_RIBBON = 128,        // the main frame's ribbon (only the controls of this program's own)
    IDD_DIALOG_MUSIC = 313,  // input page
    IDD_DIALOG_DELAY = 333,  // delay page
    IDD_DIALOG_SSVC = 334,   // sound-field page
    IDD_DIALOG_SET = 335,    // machine settings
    IDD_DIALOG_COMP = 346,   // compressor page
    IDD_REMOTE_STUDY = 372,  // key-learning prompt
    IDD_REMOTE = 373,        // remote-control learning
    IDD_DIALOG_OUTPUT = 385, // output page
    IDD_DIALOG_EFX = 421,    // echo and reverb EQ page
    IDD_DIALOG_NG = 423,     // noise gate settings
    IDD_FEATURES = 457,      // features
    IDD_PHONE_REMOTE = 470,  // the room remote (our own id)
    IDD_COMPARE = 471,       // compare with file (our own id)
};

// Ribbon (128): the tool tip of the button that collapses or expands the panels.
inline constexpr int IDC_RIBBON_COLLAPSE = 1601; // "折叠功能区 (Ctrl+Shift+F1)"
inline constexpr int IDC_RIBBON_EXPAND = 1602;   // "展开功能区 (Ctrl+Shift+F1)"
inline constexpr int IDC_RIBBON_PHONE = 1603;    // "手机遥控" / "Phone remote"
inline constexpr int IDC_RIBBON_UNDO = 1604;     // "撤销"
inline constexpr int IDC_RIBBON_REDO = 1605;     // "重做"
// A/B listening: the button's tooltips and menu, and the file menu's comparison.
inline constexpr int IDC_RIBBON_AB_BEGIN = 1606;     // "A/B 对比：记下当前设置为 B"
inline constexpr int IDC_RIBBON_AB_HEARING_A = 1607; // "正在听 A（当前设置），点击听 B"
inline constexpr int IDC_RIBBON_AB_HEARING_B = 1608; // "正在听 B，点击听 A"
inline constexpr int IDC_RIBBON_AB_FILE = 1609;      // "A/B 对比：以文件为 B…"
inline constexpr int IDC_RIBBON_AB_END = 1610;       // "结束 A/B（保留正在听的设置）"
inline constexpr int IDC_RIBBON_COMPARE = 1611; // "与文件比较…" / "Compare with file…"

// The usual dialog buttons.
inline constexpr int IDC_DIALOG_OK = 1;
inline constexpr int IDC_DIALOG_CANCEL = 2;

// Remote-control window (373): the three image buttons.
inline constexpr int IDC_REMOTE_LOAD = 1301;  // "载入参数" / "Load file"
inline constexpr int IDC_REMOTE_SAVE = 1302;  // "保存参数" / "Save file"
inline constexpr int IDC_REMOTE_APPLY = 1303; // "应用参数" / "Apply"

// Key-learning prompt (372): the prompt line; "放弃学习" / "Cancel" is the cancel button (2)
// because the close box does the same, "关闭" / "Close" the OK button (1).
inline constexpr int IDC_STUDY_PROMPT = 1311;
inline constexpr int IDC_STUDY_CANCEL = IDC_DIALOG_CANCEL;
inline constexpr int IDC_STUDY_CLOSE = IDC_DIALOG_OK;

// Output page (385): the caption of the Sub's crossover drop-down, "类型" / "Type".
inline constexpr int IDC_SUB_CROSSOVER_LABEL = 1230;

// Output group pages (333, 334, 346, 385): the eight navigation buttons, the same ids on
// each page, in the bar's order (Main, Center, Sub, Rear, Top, Location, Delay, Comp).
inline constexpr int IDC_NAV_FIRST = 1500;

// Sound-field page (334): captions of the room, button and position controls.
inline constexpr int IDC_SSVC_UNIT = 1401;          // "长度单位:米(m)" / "Length unit: Meter"
inline constexpr int IDC_SSVC_ROOM = 1402;          // "房间大小" / "Room size"
inline constexpr int IDC_SSVC_WIDTH = 1403;         // "宽(m)" / "Width(m)"
inline constexpr int IDC_SSVC_LENGTH = 1404;        // "长(m)" / "Height(m)"
inline constexpr int IDC_SSVC_MODIFY = 1405;        // "立即修改" / "Modify"
inline constexpr int IDC_SSVC_RESET = 1406;         // "复位" / "Reset all"
inline constexpr int IDC_SSVC_CENTER = 1407;        // "居中" / "Center"
inline constexpr int IDC_SSVC_LISTENER = 1408;      // "听众位置" / "Listener location"
inline constexpr int IDC_SSVC_SOURCES = 1409;       // "声源的位置" / "Audio source location"
inline constexpr int IDC_SSVC_SPEAKER_FIRST = 1411; // 1411..1418: points 1..8 (Main L .. Top R)
inline constexpr int IDC_SSVC_DELAYS = 1420; // "按位置设置延时" / "Delays from positions"

// The room remote's window (470): this program's own control ids.
inline constexpr int IDC_PHONE_ON = 1701; // "开启手机遥控" / "Serve the phone page"
inline constexpr int IDC_PHONE_NETWORK = 1702; // "允许局域网内的手机连接" / "Let phones on ..."
inline constexpr int IDC_PHONE_ADDRESS = 1703;  // "地址:" / "Address:"
inline constexpr int IDC_PHONE_SCAN = 1704;     // the pairing hint under the QR code
inline constexpr int IDC_PHONE_CLIENTS = 1705;  // "已连接的手机:" / "Connected phones:"
inline constexpr int IDC_PHONE_NEW_CODE = 1706; // "新配对码" / "New pairing code"

// Compare with file (471): this program's own control ids; the close button is IDC_DIALOG_OK.
inline constexpr int IDC_COMPARE_SETTING = 1801; // "设置" / "Setting" (column)
inline constexpr int IDC_COMPARE_CURRENT = 1802; // "当前" / "Current" (column)
inline constexpr int IDC_COMPARE_FILE = 1803;    // "文件" / "File" (column)
inline constexpr int IDC_COMPARE_SAME = 1804;    // "当前设置与文件相同。"
inline constexpr int IDC_COMPARE_HINT = 1805;    // "点击一行打开它的页面。"
// 1811..1818: the groups, in the order of CompareGroup (inputs, master volumes, outputs,
// delay, compressor, sound field, features, noise gate).
inline constexpr int IDC_COMPARE_GROUP_FIRST = 1811;
