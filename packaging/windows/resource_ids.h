#pragma once

// The numbers of the resources that talmiro_add_windows_resources() puts into a Windows
// program; both the generated resource script and the window code include this header.

/// The program's main icon: Explorer shows it for the .exe, and the window class loads it
/// with LoadIconA(hInstance, MAKEINTRESOURCEA(TALMIRO_ICON)). Window programs only.
#define TALMIRO_ICON 1
