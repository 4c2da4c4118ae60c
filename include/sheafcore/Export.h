/*
 * Keeps marked classes and functions linkable from other modules, even under -fvisibility=hidden.
 */
#pragma once
#define SHEAFCORE_API __attribute__((visibility("default")))
