// Scanning over SANE: the acquisition turns every frame format SANE sends into one 24-bit
// picture.
#include "platform/scan.h"

#include "dialog_internal.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/messages.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set once sane_init has succeeded and cleared by CloseScanSession, so each successful sane_init
// is matched by at most one sane_exit.
bool g_SessionOpen = false;
// A null-terminated list that SANE owns: nothing here frees it, and it is invalid after sane_exit.
// Null counts as no scanners.
const SANE_Device** g_Devices = nullptr;

int DeviceCount() {
    int n = 0;
    while (g_Devices && g_Devices[n])
        ++n;
    return n;
}

// The frames of one picture: grey or RGB in one frame, or red, green and blue apart.
struct ScanFrames {
    int width = 0;
    int depth = 0;
    int lines = 0;
    bool single = true; // one frame of grey or RGB
    bool grey = false;
    // With `single` set, entry 0 holds the whole picture; otherwise entries 0, 1 and 2 hold red,
    // green and blue.
    std::vector<uint8_t> bytes[3];
    int bytesPerLine = 0;
};

// Appends one frame to `out`. sane_read may hand over fewer bytes than asked for, so the loop goes
// on until EOF, the one successful end.
bool ReadFrame(SANE_Handle h, std::vector<uint8_t>* out) {
    uint8_t chunk[32768];
    for (;;) {
        SANE_Int got = 0;
        SANE_Status s = sane_read(h, chunk, sizeof chunk, &got);
        if (s == SANE_STATUS_EOF) return true;
        if (s != SANE_STATUS_GOOD) return false;
        out->insert(out->end(), chunk, chunk + got);
        // Tested after the append, so a frame that does not end is given up at most one chunk past
        // the limit.
        if (out->size() > size_t(kImagingMaxBytes)) return false;
    }
}

int FrameChannel(SANE_Frame f) {
    return f == SANE_FRAME_GREEN ? 1 : f == SANE_FRAME_BLUE ? 2 : 0;
}

// Starts and reads up to three frames. The parameters are asked for after sane_start, since SANE
// promises exact values only from then on. In a three-pass scan the fields keep the values of the
// last frame read.
bool ReadFrames(SANE_Handle h, ScanFrames* frames) {
    for (int pass = 0; pass < 3; ++pass) {
        if (sane_start(h) != SANE_STATUS_GOOD) return false;
        SANE_Parameters p;
        if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) return false;
        if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
        if (p.pixels_per_line <= 0 || p.pixels_per_line > kImagingMaxSide) return false;
        frames->width = p.pixels_per_line;
        frames->depth = p.depth;
        frames->bytesPerLine = p.bytes_per_line;
        frames->grey = p.format == SANE_FRAME_GRAY;
        frames->single = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
        if (!ReadFrame(h, &frames->bytes[frames->single ? 0 : FrameChannel(p.format)]))
            return false;
        // A grey or RGB frame is the whole picture, whatever last_frame says.
        if (p.last_frame || frames->single) break;
    }
    // The line counts below divide by this value.
    if (frames->bytesPerLine <= 0) return false;
    // The line count may be unknown until the end: the bytes decide it.
    size_t lines = frames->bytes[0].size() / size_t(frames->bytesPerLine);
    // The shortest channel sets the height: at 100 bytes a line, channels of 5000, 5000 and 4900
    // bytes give 49 lines. A channel that did not arrive gives 0, which fails the read.
    for (int c = 1; !frames->single && c < 3; ++c)
        lines = std::min(lines, frames->bytes[c].size() / size_t(frames->bytesPerLine));
    frames->lines = int(std::min<size_t>(lines, size_t(kImagingMaxSide)));
    return frames->lines > 0;
}

// Sample `i` of a line as 8 bits: the high byte of 16-bit samples (host order); a 1-bit grey
// sample is black for 1, a 1-bit colour sample full for 1.
uint8_t Sample(const uint8_t* line, int depth, int i, bool grey) {
    if (depth == 8) return line[i];
    if (depth == 16) {
        uint16_t v;
        // Copied rather than cast, as the byte buffer promises no alignment for 16-bit reads.
        std::memcpy(&v, line + 2 * i, 2);
        return uint8_t(v >> 8);
    }
    // The leftmost sample is the highest bit: sample 10 is in byte 1, shifted down by 5.
    bool set = (line[i / 8] >> (7 - i % 8)) & 1;
    return set != grey ? 255 : 0;
}

bool ToPicture(const ScanFrames& f, ImageBuffer* picture) {
    // The product is taken in 64 bits, so it can be compared with the limit before anything is
    // allocated.
    int64_t stride = ImageRowStride(f.width, 24);
    if (stride < 0 || stride * f.lines > kImagingMaxBytes) return false;
    // calloc leaves the padding at the end of each row zero. The buffer goes to the caller in
    // `picture`; nothing here frees it.
    picture->bits = static_cast<uint8_t*>(std::calloc(size_t(stride) * size_t(f.lines), 1));
    if (!picture->bits) return false;
    picture->width = f.width;
    picture->height = f.lines;
    picture->bitsPerPixel = 24;
    picture->stride = int32_t(stride);
    picture->bottomUp = 1;
    for (int y = 0; y < f.lines; ++y) {
        uint8_t* out = picture->bits + size_t(f.lines - 1 - y) * size_t(stride);
        size_t at = size_t(y) * size_t(f.bytesPerLine);
        for (int x = 0; x < f.width; ++x, out += 3) {
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                const uint8_t* line = f.bytes[f.single ? 0 : c].data() + at;
                // Interleaved RGB has three samples a pixel, so green of pixel 2 is sample 7. Grey
                // and separate channels have one, and grey repeats it for all three colours.
                int sample = f.grey || !f.single ? x : x * 3 + c;
                rgb[c] = Sample(line, f.depth, sample, f.grey);
            }
            // The picture stores blue first.
            out[0] = rgb[2];
            out[1] = rgb[1];
            out[2] = rgb[0];
        }
    }
    return true;
}

// The resolution option, set when the device offers the value; otherwise left as it is.
void SetResolution(SANE_Handle h, int dotsPerInch) {
    // Option 0 holds the number of options, itself included, so the search starts at 1.
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d || !d->name || std::strcmp(d->name, SANE_NAME_SCAN_RESOLUTION) != 0) continue;
        if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return;
        // SANE_TYPE_FIXED has 16 fraction bits: 300 is passed as 19660800.
        SANE_Word value = d->type == SANE_TYPE_INT ? dotsPerInch : SANE_FIX(dotsPerInch);
        // The result is not checked: if the device refuses the value, the scan goes on at the
        // setting it has.
        sane_control_option(h, i, SANE_ACTION_SET_VALUE, &value, nullptr);
        return;
    }
}

// ---- The source picker -----------------------------------------------------------------
constexpr int kSourceList = 1120;
// The list's number 1120 is written out in the text and must stay equal to kSourceList. NOTIFY is
// what makes the list report double clicks.
constexpr const char* kPickerTemplate = R"(DIALOG ScanSourcePicker
CAPTION "Select Source"
STYLE POPUP CAPTION SYSMENU MODALFRAME
FONT 8 "Helv"
SIZE 220 104
CONTROL -1 STATIC "Sources:" 6 6 100 9
CONTROL 1120 LISTBOX "" 6 18 208 62 BORDER VSCROLL NOTIFY TABSTOP
CONTROL 1 BUTTON "Select" 108 84 50 14 DEFPUSHBUTTON TABSTOP
CONTROL 2 BUTTON "Cancel" 164 84 50 14 PUSHBUTTON TABSTOP
END
)";

// Rows are added in the order of g_Devices and the list is not sorted, so the selected row,
// returned as the dialog's result, is also the device index.
intptr_t PickerProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < DeviceCount(); ++i) {
            const SANE_Device* d = g_Devices[i];
            std::string line = std::string(d->name) + "  (" + (d->vendor ? d->vendor : "") + " " +
                               (d->model ? d->model : "") + ")";
            SendDialogItemMessage(dialog, kSourceList, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        }
        SendDialogItemMessage(dialog, kSourceList, LB_SETCURSEL, 0, 0);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    int id = LowWord(wParam);
    // A double click on a row counts as pressing Select.
    if (id == kSourceList && HighWord(wParam) == LBN_DBLCLK) id = IDOK;
    if (id == IDOK)
        EndDialog(dialog, SendDialogItemMessage(dialog, kSourceList, LB_GETCURSEL, 0, 0));
    // -1 cannot be a row, so SelectScanSource can tell it from a choice.
    if (id == IDCANCEL) EndDialog(dialog, -1);
    return id == IDOK || id == IDCANCEL;
}

} // namespace

bool OpenScanSession() {
    if (g_SessionOpen) return true;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
    g_SessionOpen = true;
    // A failed listing still leaves the session open, with no scanners. The list is fetched once
    // per session, so a later call does not refresh it.
    if (sane_get_devices(&g_Devices, SANE_FALSE) != SANE_STATUS_GOOD) g_Devices = nullptr;
    return true;
}

void CloseScanSession() {
    if (!g_SessionOpen) return;
    sane_exit();
    g_SessionOpen = false;
    g_Devices = nullptr;
}

int GetScannerCount() {
    return DeviceCount();
}

bool GetScannerName(int index, char* buffer, int size) {
    if (!buffer || size <= 0 || index < 0 || index >= DeviceCount()) return false;
    // A name longer than the buffer is cut, with its terminating null kept.
    std::snprintf(buffer, size_t(size), "%s", g_Devices[index]->name);
    return true;
}

bool SelectScanSource(WindowHandle owner, char* deviceName, int size) {
    if (DeviceCount() == 0) return false;
    DialogTemplate t;
    if (!ParseBuiltInTemplate(kPickerTemplate, &t)) return false;
    intptr_t chosen = RunModalDialogFromTemplate(t, owner, PickerProc, 0);
    return chosen >= 0 && GetScannerName(int(chosen), deviceName, size);
}

// The resolution has to be set between opening the device and starting the first frame. `picture`
// is cleared first, so an early failure leaves it empty.
bool AcquireScan(const char* deviceName, int dotsPerInch, ImageBuffer* picture) {
    *picture = ImageBuffer{};
    if (!g_SessionOpen || !deviceName) return false;
    SANE_Handle h = nullptr;
    if (sane_open(deviceName, &h) != SANE_STATUS_GOOD) return false;
    SetResolution(h, dotsPerInch);
    ScanFrames frames;
    bool read = ReadFrames(h, &frames);
    // SANE wants the scan ended by a cancel after success as well as failure. The frames are
    // already copied, so the conversion can follow the close.
    sane_cancel(h);
    sane_close(h);
    return read && ToPicture(frames, picture);
}
