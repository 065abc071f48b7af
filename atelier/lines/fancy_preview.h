// The previews of fancy and ribbon bands and frames: one colour rule each on the tool preview
// engine, which lays it out at every zoom level.
#pragma once

#include "lines/fancy_state.h"

void PreviewPatternLine(const PatternLineCommand& command, WindowHandle drawArea, Rect rect);
void PreviewPatternFrame(const PatternLineCommand& command, WindowHandle drawArea, Rect rect);
// Takes the preview shown over `shown` off the screen: a band's where `next` will not cover it
// (left -1: all of it), a frame's strips whole, since its next preview leaves its interior.
void RemovePatternLinePreview(WindowHandle drawArea, Rect shown, Rect next);
void RemovePatternFramePreview(WindowHandle drawArea, Rect shown, Rect next);
// The preview's row rules for the command and rectangle last set by a Preview call.
void PatternLinePreviewRule(int32_t left, int32_t y, int32_t count, uint8_t* out);
void PatternFramePreviewRule(int32_t left, int32_t y, int32_t count, uint8_t* out);
void SetPatternPreview(const PatternLineCommand* command, Rect rect);
