// What the host's menu screens show of its session over their items: the
// state, where to join, who is in, its own seats and the last message for a
// few seconds. Drawn only while this machine hosts, in the menus' letter
// size, wrapped inside the panel; what finds no room is left out.
#pragma once

// Over the title: the header, the addresses, the machines by name, the
// router's answer about the port; under its items the message for a while,
// else the seats this machine plays in the next match, in their colours.
void DrawHostTitleStatus();
// Under the rows of the player kinds (rows of them drawn): the addresses,
// the machines (name and address), then the message and the router's answer
// as room allows.
void DrawHostKindsStatus(int rows);
// Under the player count's items: the last message.
void DrawHostCountStatus();
// Over the map select's map, at its foot on a panel: the last message.
void DrawHostMapStatus();
