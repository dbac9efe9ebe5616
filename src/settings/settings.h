// The settings file beside the program (Win32 glue entry points).
#pragma once
void ReadSettings();
void WriteSettings();
