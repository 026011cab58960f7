// Emptying the user-interface thread's message queue after a long action, so
// that keys pressed and clicks made while the screen could not react do not
// act on whatever comes next.
#pragma once

// Removes every waiting message of the calling thread's queue: keyboard
// (0x100 to 0x109) and mouse (0x200 to 0x20E) messages are dropped, all others
// are translated and dispatched. A quit request is not swallowed: it is posted
// again and the pump stops, so the program's main loop still ends.
void pump_messages_drop_input();
