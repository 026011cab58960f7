#include "gui/framework/instrument_keys.h"

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"

void install_instrument_keys(CWnd* main, bool keyPanel) {
    remove_instrument_keys();
    build_soft_key_images();
    btn_windows().Create(main);
    screen_bar().Init(&btn_windows());
    screen_bar().SetPageCountEnabled(1);
    create_arrow_hints();
    if (keyPanel) create_keyboard_panel();
}

void remove_instrument_keys() {
    destroy_keyboard_panel();
    while (keyboard_panel_keys().stack_depth() > 0) keyboard_panel_keys().Pop();
    keyboard_panel_keys().Reset();
    destroy_arrow_hints();
    btn_windows().DestroyAll();
    dialog_bar_active() = false;
    screen_bar() = SoftButtonBar();
    dialog_bar() = SoftButtonBar();
    free_soft_key_images();
}
