/*
 * Exports marked symbols, including a marked class's vtable and type information, despite hidden
 * default visibility.
 */
#pragma once
#define VERBHUB3D_API __attribute__((visibility("default")))
