// Readers of the list files. The four plain functions are called by the main window's
// constructor; the others are the bodies of its slots on_action_filter_triggered,
// on_custom_cmd, on_action_mib_triggered, on_action_map_triggered and
// on_action_xy_triggered. Containers are changed under dataLock; each reader writes the
// begin/end lines of its own (or its slot's) name to the debug log.
#pragma once

#include <QList>
#include <QStringList>

void read_white_mac();  // "macwhitelist.txt" into whiteMacs
void read_black_mac();  // "macblacklist.txt" into blackMacs
void read_gray_mac();   // "macgraylist.txt" into grayMacs
void ctrlPortList();    // "controlports.txt" into monRows and deviceList
// The lines of "controlports.txt" that ctrlPortList keeps: unit, port number, socket.
QList<QStringList> ctrlPortLines();

void readFilterFile();      // "filters.txt" into trapFilters
void readCustomCommands();  // "custom.txt" into customCommands
void loadMibList();         // loads every MIB named in "loadmib.txt" from "mibs/"
void readMapList();         // "maplist.txt" and its images into mapList
void readSocketMap();       // "socketmap.txt" into socketPositions
