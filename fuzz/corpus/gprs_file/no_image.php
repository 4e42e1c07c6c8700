<?php
//SW2i0.7
?>
