// Which object, and which handle or body of it, lies under an image point; the marked set of
// objects and its box.
#pragma once

#include "layer/layer_table.h"
#include "layer/vector_objects.h"

#include "platform/types.h"

#include <cstdint>

// Part codes of HitTestObjectPart; 0 is nothing.
constexpr int32_t kPartLinePoint = 100; // + the point's index
constexpr int32_t kPartLineBody = 10;
constexpr int32_t kPartTopLeft = 1;
constexpr int32_t kPartBottomRight = 2;
constexpr int32_t kPartTopRight = 3;
constexpr int32_t kPartBottomLeft = 4;
constexpr int32_t kPartBoxBody = 5;
constexpr int32_t kPartCurveP0 = 6;
constexpr int32_t kPartCurveP1 = 7;
constexpr int32_t kPartCurveP2 = 8;
constexpr int32_t kPartCurveBody = 9;

// Distances below this count as a hit.
constexpr double kHitDistance = 10.0;

// The image point lies in the 6 x 6 square at the handle point mapped through the transform.
int PointOnHandle(const VectorObject* object, int32_t x, int32_t y, Point handle);
// The type's test in the object's own coordinates; a singular transform is never hit.
int HitTestObject(const VectorObject* object, int32_t x, int32_t y);
int32_t HitTestObjectPart(int32_t x, int32_t y, const VectorObject* object);
// Topmost object first; sets g_SelectedObject (the head sentinel when nothing is hit).
int32_t PickObjectAt(int32_t x, int32_t y);
// First object first; the hit object is marked.
int32_t MarkObjectAt(int32_t x, int32_t y);
void ClearObjectMarks();
void RestoreObjectMarks();
// The box of the pixels the marked objects of the active layer draw, right and bottom
// exclusive; (image width, image height, 0, 0) when there are none.
void GetMarkedObjectsBox(Rect* box);

// The axis distance of Edit Object's hit tests: -1 when none counts.
double AxisDistanceToSegment(double x, double y, double ax, double ay, double bx, double by);
double AxisDistanceToCurve(const CurveData* curve, double x, double y);
