#pragma once
// The menu scenes' components: main menu, loading, more games and the selection screens.
void RegisterMenuComponents();
