// Keys of the values that the primitive commands remember between runs in
// the host's global-variable store.
#pragma once

// Names, as wide strings, the slots in which values are kept from one run to the next. The text is
// what identifies a slot, so renaming a constant is harmless, while changing its string leaves a
// value saved under the old text unfound. Each including source gets its own copy of the pointers,
// so compare keys by text, not by address.
constexpr const wchar_t* g_KeyDefaultObjectLengthApp = L"DefaultObjectLengthApp";
constexpr const wchar_t* g_KeyDefaultObjectWidthApp = L"DefaultObjectWidthApp";
constexpr const wchar_t* g_KeyDefaultObjectHeightApp = L"DefaultObjectHeightApp";
constexpr const wchar_t* g_KeyMeshSmoothApp = L"MeshSmoothApp";
constexpr const wchar_t* g_KeyMeshGridApp = L"MeshGridApp";
constexpr const wchar_t* keyDefaultObjectRad = L"DefaultObjectRad";
constexpr const wchar_t* keyDefaultObjectTopRad = L"DefaultObjectTopRad";
constexpr const wchar_t* keyDefaultEllipseRadius = L"DefaultEllipseRadius";
constexpr const wchar_t* key_Pyramid_isDefaultCircumscribed = L"Pyramid_isDefaultCircumscribed";
constexpr const wchar_t* g_KeyDefaultPyramidSideNumApp = L"DefaultPyramidSideNumApp";
// The text is shorter than the constant's name suggests, and it differs from DefaultRadiusDoc
// below, so the two keys keep separate values.
constexpr const wchar_t* keyDefaultSphereRadius = L"DefaultRadius";
constexpr const wchar_t* KeyDefaultObjectMajorRadiusDoc = L"DefaultObjectMajorRadiusDoc";
constexpr const wchar_t* KeyDefaultObjectMinorRadiusDoc = L"DefaultObjectMinorRadiusDoc";
constexpr const wchar_t* g_KeyDefaultRadiusDoc = L"DefaultRadiusDoc";
constexpr const wchar_t* g_KeyDefaultTurnsDoc = L"DefaultTurnsDoc";
constexpr const wchar_t* g_KeyDefaultTurnHeightDoc = L"DefaultTurnHeightDoc";
constexpr const wchar_t* g_KeyDefaultTwistDoc = L"DefaultTwistDoc";
constexpr const wchar_t* g_KeyDefaultHeightDoc = L"DefaultHeightDoc";
