// Scanners through SANE: a session, the devices, the layer's source picker, and one picture
// acquired as 24-bit Blue-Green-Red, bottom row first.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

// Starts SANE; false when it cannot. Every other call needs an open session.
bool OpenScanSession();
void CloseScanSession();

// The devices SANE finds, as their SANE names ("test:0").
int GetScannerCount();
bool GetScannerName(int index, char* buffer, int size);

// A dialog listing the devices (name, vendor and model) with OK and Cancel. False when
// there is no device or the user cancelled; otherwise the chosen device's name.
bool SelectScanSource(WindowHandle owner, char* deviceName, int size);

// One picture from the device: grey, colour or three-pass frames of depth 1, 8 or 16, of a
// known or unknown number of lines, at `dotsPerInch` when the device offers that
// resolution (else at its own). False when the device fails or sends nothing; the picture
// is then empty. The caller frees it with FreeImage.
bool AcquireScan(const char* deviceName, int dotsPerInch, ImageBuffer* picture);
