#pragma once

// The state of the record a window edits, which drives its tool bar.
enum class RecordState { Browse, Edit, Insert };
