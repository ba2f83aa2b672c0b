// SPDX-License-Identifier: GPL-2.0-or-later
// Pings an X client through one of its windows (_NET_WM_PING) and waits for
// its answer: once it comes, the client has handled every event sent to it
// before, and every window it mapped meanwhile is mapped (on a server
// without a window manager, requests take effect in order).
//   vellora-test-xping WINDOW-ID [TIMEOUT-SECONDS]
// Exits 0 on the answer, 1 when none came in time.
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    const int timeout = argc > 2 ? atoi(argv[2]) : 10;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), ping = atom(c, "_NET_WM_PING");
    // The answer goes to the root window.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const uint32_t stamp = (uint32_t)time(NULL);
    xcb_client_message_event_t e;
    memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = protocols;
    e.data.data32[0] = ping;
    e.data.data32[1] = stamp;
    e.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char*)&e);
    xcb_flush(c);
    const time_t end = time(NULL) + timeout;
    while (time(NULL) < end) {
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(c))) {
            const xcb_client_message_event_t* m = (const xcb_client_message_event_t*)ev;
            const int answer = (ev->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                               m->type == protocols && m->data.data32[0] == ping &&
                               m->data.data32[2] == window;
            free(ev);
            if (answer) {
                xcb_disconnect(c);
                return 0;
            }
        }
        if (xcb_connection_has_error(c))
            return 2;
        struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 200);
    }
    xcb_disconnect(c);
    return 1;
}
