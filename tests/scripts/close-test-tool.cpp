// What the close test needs beside the app: the window manager's close and a
// look into the word store while the app is not running.
//   close-test-tool close PID      sends WM_DELETE_WINDOW (as a desktop's close
//                                  button does) to every mapped top-level window
//                                  of PID on $DISPLAY; status 1 when it has none
//   close-test-tool books DB       prints "book words" for each book in the store
//   close-test-tool mark DB N      marks N words spread over the books as
//                                  remembered and in the word book; prints how many
//   close-test-tool marked DB      prints how many words are both
// Status 2 on a usage error or a failed look.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int closeWindowsOf(unsigned long pid)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close-test-tool: no display\n");
        return 2;
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    int sent = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data)
                    != Success
                || !data)
                continue;
            const unsigned long owner = items == 1 ? *reinterpret_cast<unsigned long *>(data) : 0;
            XFree(data);
            if (owner != pid)
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, children[i], False, NoEventMask, &event);
            ++sent;
        }
        if (children)
            XFree(children);
    }
    XFlush(display);
    XCloseDisplay(display);
    return sent > 0 ? 0 : 1;
}

int printRows(void *, int columns, char **values, char **)
{
    for (int i = 0; i < columns; ++i)
        std::printf(i + 1 < columns ? "%s " : "%s\n", values[i] ? values[i] : "NULL");
    return 0;
}

// Runs `sql` on the store at `path`, printing each row.
int onStore(const char *path, const char *sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "close-test-tool: cannot open %s: %s\n", path, db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return 2;
    }
    sqlite3_busy_timeout(db, 5000);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, &printRows, nullptr, &error);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "close-test-tool: %s: %s\n", path, error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *command = argc > 2 ? argv[1] : "";
    if (argc == 3 && std::strcmp(command, "close") == 0)
        return closeWindowsOf(std::strtoul(argv[2], nullptr, 10));
    if (argc == 3 && std::strcmp(command, "books") == 0)
        return onStore(argv[2], "SELECT book_id, COUNT(*) FROM word GROUP BY book_id ORDER BY book_id");
    if (argc == 3 && std::strcmp(command, "marked") == 0)
        return onStore(argv[2], "SELECT COUNT(*) FROM word WHERE is_remembered = 1 AND is_in_wordbook = 1");
    if (argc == 4 && std::strcmp(command, "mark") == 0) {
        // Every k-th word by id, so each book present gets some.
        char sql[512];
        const long wanted = std::strtol(argv[3], nullptr, 10);
        std::snprintf(sql, sizeof sql,
                      "BEGIN IMMEDIATE;"
                      "UPDATE word SET is_remembered = 1, is_in_wordbook = 1 WHERE id IN (SELECT id FROM word "
                      "WHERE id %% MAX(1, (SELECT COUNT(*) FROM word) / %ld) = 0 ORDER BY id LIMIT %ld);"
                      "COMMIT;"
                      "SELECT changes();",
                      wanted, wanted);
        return onStore(argv[2], sql);
    }
    std::fprintf(stderr, "usage: close-test-tool close PID | books DB | mark DB N | marked DB\n");
    return 2;
}
