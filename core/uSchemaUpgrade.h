#pragma once

class SqlConnection;

// Brings a database made by an earlier version up to date without touching
// its rows: creates the indexes that the link lookups, lists and searches
// rely on where they are missing (without them a note's detail view scans
// every item table). All or nothing; failures throw DbError.
void UpgradeSchema(SqlConnection& connection);
