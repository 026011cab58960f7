// Operations on windows: client and normal positions, text extents, child
// search, z-order and forcing the focus.
#pragma once

#include <utility>
#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"

namespace utils {

// --- windows
CRect client_rect(const CWnd* w);
int client_width(const CWnd* w);
int client_height(const CWnd* w);
CRect client_rect_on_screen(const CWnd* w);
CRect normal_window_rect(const CWnd* w);
int normal_left(const CWnd* w);
int normal_top(const CWnd* w);
int normal_right(const CWnd* w);
int normal_bottom(const CWnd* w);
CPoint normal_top_left(const CWnd* w);
void copy_normal_position(const CWnd* from, CWnd* to);
CString window_text(const CWnd* w);
CSize window_text_size(const CWnd* w);
int window_text_width(const CWnd* w, int margin);
void bring_to_top(CWnd* w);
void force_focus(CWnd* w);
CWnd* find_child_by_text(const CWnd* parent, const CString& text);
std::vector<CWnd*> list_child_windows(const CWnd* parent, const CString& class_name, const CString& window_name,
                                      bool visible_only);
bool window_before(const CWnd* a, const CWnd* b);

}  // namespace utils
