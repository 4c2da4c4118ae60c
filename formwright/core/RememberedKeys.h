// Keys of the values that the primitive commands remember between runs in
// the host's global-variable store.
#pragma once

constexpr const wchar_t* g_KeyDefaultObjectLengthApp = L"DefaultObjectLengthApp";
constexpr const wchar_t* g_KeyDefaultObjectWidthApp = L"DefaultObjectWidthApp";
constexpr const wchar_t* g_KeyDefaultObjectHeightApp = L"DefaultObjectHeightApp";
