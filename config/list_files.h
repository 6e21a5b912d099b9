// Readers of the list files that are not slots of the main window.
#pragma once

void read_white_mac();
void read_black_mac();
void read_gray_mac();
void ctrlPortList();
