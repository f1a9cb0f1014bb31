// What the host's menu screens show of its session over their items: the
// state, where to join, who is in, and the last message for a few seconds.
// Drawn only while this machine hosts.
#pragma once

// Over the title: the header, the addresses, the machines, the message.
void DrawHostTitleStatus();
// Under the rows of the player kinds (rows of them drawn): the addresses,
// the machines, the message.
void DrawHostKindsStatus(int rows);
// Under the player count's items: the last message.
void DrawHostCountStatus();
// Over the map select's map, at its foot: the last message, small.
void DrawHostMapStatus();
