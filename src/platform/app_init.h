#pragma once

// Fonts and application-wide settings shared by the program and its tests:
// "宋体" and the other Windows font names of the form map to Noto CJK.
void Init_Application_Look();
